/*
 * Looks up the program's texts by id in one translator per language, loaded from embedded files on
 * first use and kept for the program's life behind a mutex. A text missing in a language is looked
 * for again in the first language of the table. TextIn answers for a given language number, while
 * InstallTexts hooks a translator into the application that answers context-free lookups from the
 * current language, read anew at each lookup.
 */
#include "text/Texts.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTranslator>
#include <map>
#include <memory>

#include "base/AppState.h"
#include "text/Languages.h"

namespace kv {
namespace {

// The compiled translation file of each language asked for so far, loaded at the first question;
// a language without a file keeps an empty translator.
const QTranslator& translatorOf(const Language& language) {
    static QMutex mutex;
    static std::map<qint16, std::unique_ptr<QTranslator>> loaded;
    const QMutexLocker lock(&mutex);
    // operator[] adds an empty pointer the first time a language is asked for, so each file loads
    // once; entries are never removed, so the returned reference stays valid after the lock is
    // released.
    std::unique_ptr<QTranslator>& translator = loaded[language.id];
    if (!translator) {
        translator = std::make_unique<QTranslator>();
        (void)translator->load(QStringLiteral(":/i18n/kuvero_%1.qm").arg(language.code));
    }
    return *translator;
}

QString textOf(const Language& language, const char* id) {
    QString text = translatorOf(language).translate(nullptr, id);
    const Language& fallback = Languages().front();
    // A null result means the id was not found; the first language is asked only when it was not
    // the one just asked.
    if (text.isNull() && language.id != fallback.id)
        text = translatorOf(fallback).translate(nullptr, id);
    return text;
}

// Answers qtTrId (a message without context) from the current language.
class CurrentLanguageTranslator final : public QTranslator {
  public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if ((context && *context) || !sourceText) return {};
        const Language* language = LanguageWithId(App().CurrentLanguage);
        return textOf(language ? *language : Languages().front(), sourceText);
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

QString TextIn(int language, const char* id) {
    const Language* row = LanguageWithId(language);
    return row ? textOf(*row, id) : QString();
}

void InstallTexts() {
    static CurrentLanguageTranslator translator;
    static const QCoreApplication* installedIn = nullptr;
    // Installs at most once per application object; a new application object gets the translator
    // again.
    if (!QCoreApplication::instance() || installedIn == QCoreApplication::instance()) return;
    installedIn = QCoreApplication::instance();
    QCoreApplication::installTranslator(&translator);
}

}  // namespace kv
