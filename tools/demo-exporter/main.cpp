// The demo's exporter of abx-tax.pro. Started by the start program as
//   ExportKuvero.EXE /Kanton:CH /NatJur:NP /Aktiv:0
// it leaves one XML file of exported dossiers in the folder of each canton of
// DatabaseFolder + "abx-tax.pro/" + mode + "P/" and ends after a few seconds, long enough for
// the start program's watch of the running exporter to see it.
//
// $KUVERO_DEMO_EXPORT_CANTONS: the cantons to export, comma-separated (default "AG,BE!,GE,ZH");
// a "!" after a code gives that canton a dossier that its import reports as faulty.
// $KUVERO_DEMO_EXPORT_SECONDS: how long the exporter runs (default 3).
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QXmlStreamWriter>
#include <cstdio>

#include "DemoInstallation.h"

namespace {

struct Dossier {
    const char* number;
    const char* firstName;
    const char* name;
    const char* town;
};

constexpr Dossier kDossiers[] = {{"1001", "Anna", "Muster", "Hauptort"},
                                 {"1002", "Hans", "Müller", "Dorf"},
                                 {"1003", "Lucia", "Bernasconi", "Bellavista"}};

QChar ModeFromArguments(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("/NatJur:"), Qt::CaseInsensitive) &&
            argument.size() > 8) {
            return argument.at(8).toUpper() == u'J' ? u'J' : u'N';
        }
    }
    return u'N';
}

QByteArray ExportXml(const QString& canton, QChar mode, bool withFaultyDossier) {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("AbxExport"));
    writer.writeAttribute(QStringLiteral("Kanton"), canton);
    writer.writeAttribute(QStringLiteral("NatJur"), QString(mode) + u'P');
    writer.writeAttribute(QStringLiteral("Steuerjahr"), QStringLiteral("2009"));
    for (const Dossier& dossier : kDossiers) {
        writer.writeStartElement(QStringLiteral("Steuerpflichtiger"));
        writer.writeAttribute(QStringLiteral("Nummer"), QString::fromUtf8(dossier.number));
        writer.writeAttribute(QStringLiteral("Vorname"), QString::fromUtf8(dossier.firstName));
        writer.writeAttribute(QStringLiteral("Name"), QString::fromUtf8(dossier.name));
        writer.writeAttribute(QStringLiteral("Gemeinde"), QString::fromUtf8(dossier.town));
        if (withFaultyDossier && QByteArray(dossier.number) == "1002") {
            writer.writeAttribute(QStringLiteral("Importfehler"),
                                  QStringLiteral("Die AHV-Nummer fehlt, das Dossier wurde ohne "
                                                 "Wertschriftenverzeichnis übernommen."));
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

bool WriteExport(const QString& folder, const QString& canton, QChar mode, bool faulty) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QSaveFile file(folder + QStringLiteral("/abx_export_") + canton + QStringLiteral(".xml"));
    return file.open(QIODevice::WriteOnly) && file.write(ExportXml(canton, mode, faulty)) >= 0 &&
           file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QChar mode = ModeFromArguments(QCoreApplication::arguments().mid(1));
    const QString migrationFolder = kv::demo::MigrationFolder(mode);
    if (migrationFolder.isEmpty()) {
        std::fprintf(stderr, "ExportKuvero: no database folder for mode %c in the settings.\n",
                     mode.toLatin1());
        return 2;
    }
    QString cantons = qEnvironmentVariable("KUVERO_DEMO_EXPORT_CANTONS");
    if (cantons.isEmpty()) {
        cantons = QStringLiteral("AG,BE!,GE,ZH");
    }
    int failures = 0;
    for (QString code : cantons.split(u',', Qt::SkipEmptyParts)) {
        code = code.trimmed().toUpper();
        const bool faulty = code.endsWith(u'!');
        code.remove(u'!');
        if (!WriteExport(migrationFolder + code, code, mode, faulty)) {
            std::fprintf(stderr, "ExportKuvero: cannot write into %s\n",
                         qPrintable(migrationFolder + code));
            ++failures;
        }
    }
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KUVERO_DEMO_EXPORT_SECONDS", &ok);
    QThread::sleep(ok ? std::max(0, seconds) : 3);
    return failures == 0 ? 0 : 1;
}
