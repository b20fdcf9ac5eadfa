#include "text/BuiltinText.h"

#include <QSet>
#include <array>

#include "base/AppState.h"
#include "platform/Environment.h"
#include "text/Languages.h"
#include "text/Texts.h"

namespace kv {
namespace {

// The keys of the built-in tables. Their texts, in every language, are in the translation files
// (translations/kuvero_<code>.ts); the German wording here is the one the files start from. The
// texts are the product's own wording and stay exactly as they were shipped, slips included
// ("d'mpôt"); trailing blanks belong to the texts.
// The canton names, keyed by canton code.
const char* const kCantonNames[] = {
    //: Name of the canton with the code AG.
    //% "Aargau"
    QT_TRID_NOOP("AG"),
    //: Name of the canton with the code AI.
    //% "Appenzell I.Rh."
    QT_TRID_NOOP("AI"),
    //: Name of the canton with the code AR.
    //% "Appenzell A.Rh."
    QT_TRID_NOOP("AR"),
    //: Name of the canton with the code BE.
    //% "Bern"
    QT_TRID_NOOP("BE"),
    //: Name of the canton with the code BL.
    //% "Basel-Land"
    QT_TRID_NOOP("BL"),
    //: Name of the canton with the code BS.
    //% "Basel-Stadt"
    QT_TRID_NOOP("BS"),
    //: Name of the canton with the code FR.
    //% "Freiburg"
    QT_TRID_NOOP("FR"),
    //: Name of the canton with the code GE.
    //% "Genf"
    QT_TRID_NOOP("GE"),
    //: Name of the canton with the code GL.
    //% "Glarus"
    QT_TRID_NOOP("GL"),
    //: Name of the canton with the code GR.
    //% "Graubünden"
    QT_TRID_NOOP("GR"),
    //: Name of the canton with the code JU.
    //% "Jura"
    QT_TRID_NOOP("JU"),
    //: Name of the canton with the code LU.
    //% "Luzern"
    QT_TRID_NOOP("LU"),
    //: Name of the canton with the code NE.
    //% "Neuenburg"
    QT_TRID_NOOP("NE"),
    //: Name of the canton with the code NW.
    //% "Nidwalden"
    QT_TRID_NOOP("NW"),
    //: Name of the canton with the code OW.
    //% "Obwalden"
    QT_TRID_NOOP("OW"),
    //: Name of the canton with the code SG.
    //% "St.Gallen"
    QT_TRID_NOOP("SG"),
    //: Name of the canton with the code SH.
    //% "Schaffhausen"
    QT_TRID_NOOP("SH"),
    //: Name of the canton with the code SO.
    //% "Solothurn"
    QT_TRID_NOOP("SO"),
    //: Name of the canton with the code SZ.
    //% "Schwyz"
    QT_TRID_NOOP("SZ"),
    //: Name of the canton with the code TG.
    //% "Thurgau"
    QT_TRID_NOOP("TG"),
    //: Name of the canton with the code TI.
    //% "Tessin"
    QT_TRID_NOOP("TI"),
    //: Name of the canton with the code UR.
    //% "Uri"
    QT_TRID_NOOP("UR"),
    //: Name of the canton with the code VD.
    //% "Waadt"
    QT_TRID_NOOP("VD"),
    //: Name of the canton with the code VS.
    //% "Wallis"
    QT_TRID_NOOP("VS"),
    //: Name of the canton with the code ZG.
    //% "Zug"
    QT_TRID_NOOP("ZG"),
    //: Name of the canton with the code ZH.
    //% "Zürich"
    QT_TRID_NOOP("ZH"),
    //: Name of the canton with the code FL.
    //% "Liechtenstein"
    QT_TRID_NOOP("FL"),
};

// Captions, questions and messages.
const char* const kMessages[] = {
    //: Caption of a year row, followed by the year: "Steuerjahr 2025".
    //% "Steuerjahr"
    QT_TRID_NOOP("Steuerjahr"),
    //: Title of the selection window, followed by the year and the kind of persons:
    //: "Steuererklärung 2025 für natürliche Personen".
    //% "Steuererklärung"
    QT_TRID_NOOP("Steuererklärung"),
    //: Tooltip of a canton whose program is installed. {kuvero}: "Kuvero", the canton's name, the
    //: year and the kind of persons.
    //% "{kuvero} ausführen"
    QT_TRID_NOOP("ausfuehren"),
    //: Tooltip of a canton whose program can be downloaded. {kuvero}: "Kuvero", the canton's name,
    //: the year and the kind of persons.
    //% "{kuvero} herunterladen und installieren"
    QT_TRID_NOOP("herunterladen"),
    //: First paragraph of the question before the web update.
    //% "Kuvero wird jetzt geschlossen, um mit der Aktualisierung zu beginnen."
    QT_TRID_NOOP("Webupdate Start1"),
    //: Second paragraph of the question before the web update; the trailing blank belongs to the
    //: text.
    //% "Falls Sie Kuvero im Netzwerk verwenden, stellen Sie bitte sicher, dass keine weiteren "
    //% "Benutzer aktiv sind. "
    QT_TRID_NOOP("Webupdate Start2"),
    //: Caption of a cancel button; kept for the other programs of the family, the program itself
    //: takes it from the catalogue.
    //% "&Abbrechen"
    QT_TRID_NOOP("btnAbbrechen"),
    //: The language's number; kept for the other programs of the family.
    //% "1"
    QT_TRID_NOOP("NotAvailable"),
    //: Message when the download servers cannot be reached.
    //% "Die Verbindung zum Download Server kann nicht hergestellt werden."
    QT_TRID_NOOP("keineVerbindung"),
    //: Title of the download messages. The French text ends with a no-break space.
    //% "Fehler beim Herunterladen"
    QT_TRID_NOOP("nichtmoeglich"),
    //: Message when the definitive forms are not ready on the server. {KT}: the canton's name and
    //: the kind of persons.
    //% "Die definitiven Formulare für {KT} sind derzeit noch nicht verfügbar. Bitte versuchen Sie "
    //% "es später nochmals."
    QT_TRID_NOOP("defnochnichtvorhanden"),
    //: The kind of persons, inserted into the message "defnochnichtvorhanden".
    //% "Natürliche Personen"
    QT_TRID_NOOP("mnuBEnat"),
    //: Title of the message "defnochnichtvorhanden".
    //% "Update Manager"
    QT_TRID_NOOP("defnochnichtvorhandentitel"),
    //: Question whether to look for the definitive forms online, when only the provisional forms
    //: are installed.
    //% "Das installierte Modul enthält nur den unterjährigen Formularsatz. Möchten Sie prüfen ob "
    //% "die definitiven Formulare online verfügbar sind?"
    QT_TRID_NOOP("abfrageNachDefFormular"),
    //: Title of the question "abfrageNachDefFormular".
    //% "Update Manager"
    QT_TRID_NOOP("abfrageNachDefFormularTitel"),
    //: Question whether to migrate the data of abx-tax.pro.
    //% "Möchten Sie die Datenmigration von abx-tax.pro in Kuvero durchführen?"
    QT_TRID_NOOP("Datenmigration"),
    //: Message when the migration from abx-tax.pro has ended without errors.
    //% "Die Datenmigration von abx-tax.pro in Kuvero wurde erfolgreich abgeschlossen."
    QT_TRID_NOOP("Datenmigrationabgeschlossen"),
    //: Question after a migration with errors whether to open the error log.
    //% "Bei der Datenmigration von abx-tax.pro in Kuvero sind Fehler aufgetreten. Möchten Sie das "
    //% "Fehlerprotokoll einsehen?"
    QT_TRID_NOOP("DatenmigrationFehler"),
    //: Notice after the databases have been moved out of the place the system redirected them to.
    //: Four lines separated by a bare carriage return, with an empty line before the last.
    //% "Kuvero hat festgestellt, dass die Datenbanken vom Betriebsystem virtualisiert wurden, "
    //% "\rda die Datenbanken an einem Ort ohne ausreichende Berechtigungen installiert "
    //% "wurden.\rDas Problem wurde nun automatisch behoben.\r\rUm den Vorgang abzuschliessen, "
    //% "benötigt Kuvero eine Administrationsberechtigungen."
    QT_TRID_NOOP("Virtualisierung"),
};

const QSet<QString>& builtinKeys() {
    static const QSet<QString> keys = [] {
        QSet<QString> all;
        for (const char* key : kCantonNames) all.insert(QString::fromUtf8(key));
        for (const char* key : kMessages) all.insert(QString::fromUtf8(key));
        return all;
    }();
    return keys;
}

}  // namespace

const QString CantonCodeList = QString::fromUtf16(
    u"AG¦AI¦AR¦BE¦BL¦BS¦FR¦GE¦GL¦GR¦JU¦LU¦NE¦NW¦OW¦SG¦SH¦SO¦SZ¦TG¦TI¦UR¦VD¦VS¦ZG¦ZH¦FL¦");

QString CantonCodeListAt(int i) {
    if (i < 0 || 3 * i + 2 > CantonCodeList.size()) return {};
    return CantonCodeList.mid(3 * i, 2);
}

QString BuiltinText(const QString& key, int language) {
    if (language == 0) language = App().CurrentLanguage;
    if (!builtinKeys().contains(key)) return {};
    return TextIn(language, key.toUtf8().constData());
}

QString CantonCodeAt(int index) {
    // The numbered order puts SH before SG; the web-update query is built in this order.
    static const std::array<const char*, 27> codes{
        "AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL", "GR", "JU", "LU", "NE", "NW",
        "OW", "SH", "SG", "SO", "SZ", "TG", "TI", "UR", "VD", "VS", "ZG", "ZH", "FL"};
    if (index < 1 || index > static_cast<int>(codes.size())) return {};
    return QString::fromLatin1(codes[static_cast<std::size_t>(index - 1)]);
}

QString SystemLanguageCode() {
    return LanguageOfLocale(SystemLocale()).code;
}

}  // namespace kv
