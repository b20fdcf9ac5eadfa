#include "app/gui/UnhandledError.h"

#include <QString>
#include <cstdio>
#include <exception>

#include "platform/ProgramExit.h"
#include "platform/UserInterface.h"
#include "storage/Database.h"

namespace kv {
namespace {

constexpr int kErrorStyle = kStyleOk + kStyleError;

QString describeCurrentException() {
    try {
        throw;
    } catch (const db::JetError& error) {
        return error.description + QLatin1Char(' ') + QString::number(error.number);
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        //: An error without a description ended the program.
        //% "Unknown error"
        return qtTrId("error.unknown");
    }
}

void show(const QString& text) noexcept {
    static bool shownOnce = false;
    std::fprintf(stderr, "kuvero-start: %s\n", qUtf8Printable(text));
    if (shownOnce) return;
    shownOnce = true;
    try {
        ShowMessage(text, kErrorStyle, QString());
    } catch (...) {
        // The message dialog itself failed; standard error has the text.
    }
}

}  // namespace

int ReportUnhandledException() noexcept {
    try {
        throw;
    } catch (const ProgramExit& exit) {
        return exit.code;
    } catch (...) {
        try {
            show(describeCurrentException());
        } catch (...) {
            // Even the message failed (no memory, say): a fixed line, without the translations.
            std::fputs("kuvero-start: unhandled error\n", stderr);
        }
        return ExitUnhandledError;
    }
}

}  // namespace kv
