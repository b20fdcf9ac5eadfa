#include "admin/CheckTexts.h"

#include <QSet>
#include <iterator>

#include "text/Languages.h"
#include "text/Texts.h"

namespace kv {
namespace {

// The ids of the check's texts, each "check." followed by the name the check asks for. Their
// texts, in every language, are in the translation files (translations/kuvero_<code>.ts); the
// German wording here is the one the files start from.
const char* const kTexts[] = {
    //: Before what to do about a problem: "subject: detail — Abhilfe: ...".
    //% "Abhilfe"
    QT_TRID_NOOP("check.advice"),
    //: Yes, inserted into other texts of the check (program locked, Wine with 64 and 32 bits).
    //% "ja"
    QT_TRID_NOOP("check.yes"),
    //: No, inserted into other texts of the check (program locked, Wine with 64 and 32 bits).
    //% "nein"
    QT_TRID_NOOP("check.no"),
    //: The kind of persons, inserted into other texts of the check.
    //% "natürliche Personen"
    QT_TRID_NOOP("check.mode.N"),
    //: The kind of persons, inserted into other texts of the check.
    //% "juristische Personen"
    QT_TRID_NOOP("check.mode.J"),
    // settings files
    //: Subject: the machine's settings file.
    //% "Maschineneinstellungen"
    QT_TRID_NOOP("check.settings.machine"),
    //: Subject: the user's settings file.
    //% "Benutzereinstellungen"
    QT_TRID_NOOP("check.settings.user"),
    //: %1: the path of a file.
    //% "%1 fehlt"
    QT_TRID_NOOP("check.file.missing"),
    //: %1: the path of a file.
    //% "%1 kann nicht gelesen werden"
    QT_TRID_NOOP("check.file.unreadable"),
    //: %1: the path of the settings file; %2: the line numbers.
    //% "%1: Zeile(n) %2 können nicht gelesen werden und werden übergangen"
    QT_TRID_NOOP("check.settings.badlines"),
    //: %1: the path of the user's settings file.
    //% "%1 (wird beim ersten Start angelegt)"
    QT_TRID_NOOP("check.settings.user.new"),
    //: Pfad_N, Pfad_J, DB_Pfad_N, DB_Pfad_J are names of settings and stay as they are.
    //% "Datei mit Pfad_N, Pfad_J, DB_Pfad_N und DB_Pfad_J anlegen (man kuvero-start)"
    QT_TRID_NOOP("check.advice.machine.missing"),
    //% "Leserecht geben (chmod a+r) oder Besitzer prüfen"
    QT_TRID_NOOP("check.advice.readable"),
    //: "Name"="Wert": the form of a line of the settings file, with the words for name and value
    //: translated.
    //% "Zeilen im Format \"Name\"=\"Wert\" unter [HKEY_…\\SOFTWARE\\Corvana\\Kuvero] schreiben"
    QT_TRID_NOOP("check.advice.badlines"),
    // folders
    //: Subject; %1: the kind of persons ("mode.N", "mode.J").
    //% "Installationsordner (%1)"
    QT_TRID_NOOP("check.folder.install"),
    //: Subject; %1: the kind of persons ("mode.N", "mode.J").
    //% "Datenbankordner (%1)"
    QT_TRID_NOOP("check.folder.database"),
    //: Subject; %1: the kind of persons ("mode.N", "mode.J").
    //% "Bilderordner (%1)"
    QT_TRID_NOOP("check.folder.pictures"),
    //: %1: the name of the setting (Pfad_N, DB_Pfad_J, ...).
    //% "%1 ist nicht eingetragen"
    QT_TRID_NOOP("check.folder.notset"),
    //: %1: the name of the setting; %2: the folder used in its place.
    //% "%1 ist nicht eingetragen; verwendet wird %2"
    QT_TRID_NOOP("check.folder.fallback"),
    //: %1: the path of a folder.
    //% "%1 fehlt"
    QT_TRID_NOOP("check.folder.missing"),
    //: %1: the name of the setting (Pfad_N, DB_Pfad_J, ...).
    //% "%1 in den Maschineneinstellungen eintragen"
    QT_TRID_NOOP("check.advice.folder.set"),
    //: %1: the name of the setting (Pfad_N, DB_Pfad_J, ...).
    //% "Ordner anlegen oder Eintrag %1 berichtigen; bei einem Dateiserver die Verbindung prüfen"
    QT_TRID_NOOP("check.advice.folder.missing"),
    //% "Installation wiederholen; ohne Bilder erscheint das Fenster leer"
    QT_TRID_NOOP("check.advice.pictures"),
    // databases
    //: Subject; %1: the file name of a database (Kuvero.mdb, BKTO.tax).
    //% "Datenbank %1"
    QT_TRID_NOOP("check.database"),
    //: %1: the path of the database; "Database not found" is the start-up's message and stays
    //: English.
    //% "%1 fehlt (Database not found)"
    QT_TRID_NOOP("check.database.missing"),
    //: %1: the path of the database.
    //% "%1: öffnet, unbeschädigt, Tabellen vollständig"
    QT_TRID_NOOP("check.database.ok"),
    //: %1: the path of the database; %2: what is damaged (the database engine's words).
    //% "%1 ist beschädigt: %2"
    QT_TRID_NOOP("check.database.damaged"),
    //: %1: the path of the database; %2: the name of the table.
    //% "%1: Tabelle %2 fehlt"
    QT_TRID_NOOP("check.database.table"),
    //: %1: the path of the database.
    //% "%1 ist nicht beschreibbar"
    QT_TRID_NOOP("check.database.readonly"),
    //: %1: the path of the database; %2: its owner; %3: its permissions in octal (0600).
    //% "%1 kann nicht gelesen werden (Besitzer %2, Rechte %3)"
    QT_TRID_NOOP("check.database.unreadable"),
    //: %1: the path of the database; %2: what the database engine says.
    //% "%1 wird von einem anderen Programm gesperrt: %2"
    QT_TRID_NOOP("check.database.busy"),
    //: %1: the path of the database; %2: what the database engine says.
    //% "%1 kann nicht geöffnet werden: %2"
    QT_TRID_NOOP("check.database.error"),
    //% "Datenbank aus der Installation oder einer Sicherung zurückholen"
    QT_TRID_NOOP("check.advice.database.missing"),
    //% "Programm starten: es repariert die Datei und legt eine Kopie in BACKUP ab; hilft das "
    //% "nicht, Sicherung zurückholen"
    QT_TRID_NOOP("check.advice.database.damaged"),
    //% "Datenbank aus der Installation neu einspielen"
    QT_TRID_NOOP("check.advice.database.table"),
    //% "Schreibrecht auf Datei und Ordner geben (SQLite legt daneben ein Journal an)"
    QT_TRID_NOOP("check.advice.database.readonly"),
    //: chown and chmod are commands and stay as they are.
    //% "dem Benutzer Lese- und Schreibrecht auf die Datei geben (chown, chmod); die Datei ist "
    //% "nicht beschädigt, und der Programmstart ändert daran nichts"
    QT_TRID_NOOP("check.advice.database.unreadable"),
    //% "das andere Programm beenden (auch auf anderen Arbeitsplätzen, etwa ein Kantonsprogramm) "
    //% "und die Prüfung wiederholen; die Datei ist deswegen nicht beschädigt"
    QT_TRID_NOOP("check.advice.database.busy"),
    //% "Datenträger oder Verbindung zum Dateiserver prüfen und die Prüfung wiederholen"
    QT_TRID_NOOP("check.advice.database.error"),
    // users
    //% "Benutzerverwaltung"
    QT_TRID_NOOP("check.users"),
    //% "keine (BKTO.tax fehlt: Einzelplatz ohne Anmeldung)"
    QT_TRID_NOOP("check.users.single"),
    //: %1: the path of the user database; %2: the number of users; %3: "yes" or "no".
    //% "%1: %2 Benutzer, Programm gesperrt: %3"
    QT_TRID_NOOP("check.users.state"),
    //% "nur Benutzer der Gruppe 1 können das Programm starten; Sperre in der Benutzerverwaltung "
    //% "aufheben"
    QT_TRID_NOOP("check.advice.users.locked"),
    // catalogue
    //% "Textkatalog"
    QT_TRID_NOOP("check.catalogue"),
    //: %1 and %2: the two folders where the catalogue is looked for.
    //% "SprachWahl.xml fehlt in %1 und %2"
    QT_TRID_NOOP("check.catalogue.missing"),
    //: %1: the path of the catalogue; %2: the XML parser's message.
    //% "%1 ist kein lesbares XML: %2"
    QT_TRID_NOOP("check.catalogue.broken"),
    //% "SprachWahl.xml aus der Installation zurückholen; sonst fehlen Texte in den Dialogen"
    QT_TRID_NOOP("check.advice.catalogue"),
    // canton programs
    //: Subject; %1: the tax year; %2: the kind of persons.
    //% "Kantonsprogramme %1 (%2)"
    QT_TRID_NOOP("check.programs"),
    //: %1: the number of canton programs found; %2: their canton codes, each with the version of
    //: its program where it has one ("ZH 1.2.0.7, BE").
    //% "%1 von 27: %2"
    QT_TRID_NOOP("check.programs.found"),
    //: %1: the folder of the programs.
    //% "keine in %1"
    QT_TRID_NOOP("check.programs.none"),
    //% "Kantonsprogramme installieren oder im Fenster herunterladen"
    QT_TRID_NOOP("check.advice.programs"),
    // wine
    //% "Wine"
    QT_TRID_NOOP("check.wine"),
    //: %1: Wine's version; %2 and %3: "yes" or "no"; %4: the Wine prefix.
    //% "%1, 64 Bit: %2, 32 Bit: %3, Präfix: %4"
    QT_TRID_NOOP("check.wine.state"),
    //: %1: the Wine prefix.
    //% "%1 (wird beim ersten Start angelegt)"
    QT_TRID_NOOP("check.wine.prefix.new"),
    //% "nicht installiert"
    QT_TRID_NOOP("check.wine.missing"),
    //: %1: the number of canton programs that are Windows programs.
    //% "nicht installiert; %1 Kantonsprogramm(e) sind Windows-Programme"
    QT_TRID_NOOP("check.wine.needed"),
    //: %1: the state of Wine ("wine.state"); %2: the path of a 32-bit program.
    //% "%1; %2 ist ein 32-Bit-Programm, das hier nicht laufen kann"
    QT_TRID_NOOP("check.wine.no32"),
    //% "Pakete wine und wine64 installieren (apt install wine wine64)"
    QT_TRID_NOOP("check.advice.wine"),
    // display
    //: Subject: the display platform the window takes (Wayland, X11).
    //% "Anzeige"
    QT_TRID_NOOP("check.display"),
    //: %1: the platform's name as Qt knows it ("wayland", "xcb", "offscreen").
    //% "%1, gewählt durch QT_QPA_PLATFORM"
    QT_TRID_NOOP("check.display.chosen"),
    //: %1: the Wayland display ("wayland-0").
    //% "Wayland (%1), eigenes Fenster"
    QT_TRID_NOOP("check.display.wayland"),
    //: %1: the X11 display (":0").
    //% "X11 (%1)"
    QT_TRID_NOOP("check.display.x11"),
    //: %1: the X11 display of XWayland (":0").
    //% "Wayland-Sitzung, das Fenster läuft über XWayland (%1): ein weiterer Start kann es "
    //% "nicht nach vorne holen"
    QT_TRID_NOOP("check.display.xwayland"),
    //% "Wayland-Sitzung ohne Wayland-Unterstützung von Qt und ohne XWayland: das Fenster "
    //% "kann nicht öffnen"
    QT_TRID_NOOP("check.display.nowayland"),
    //% "keine (das Fenster kann hier nicht öffnen; die Befehlszeilen-Optionen brauchen keine)"
    QT_TRID_NOOP("check.display.none"),
    //% "Paket qt6-wayland installieren (apt install qt6-wayland)"
    QT_TRID_NOOP("check.advice.display.wayland"),
    //% "nur für Windows-Kantonsprogramme nötig: apt install wine wine64"
    QT_TRID_NOOP("check.advice.wine.optional"),
    //: %1: the Wine program; %2: why it does not start.
    //% "%1 startet nicht: %2"
    QT_TRID_NOOP("check.wine.broken"),
    //% "Wine neu installieren (apt install --reinstall wine wine64); kann das System keine "
    //% "32-Bit-Programme ausführen, das Paket wine32 entfernen"
    QT_TRID_NOOP("check.advice.wine.broken"),
    //: The state of Wine's 32-bit support in "wine.state" when it cannot run.
    //% "installiert, läuft aber nicht"
    QT_TRID_NOOP("check.wine.bits32.cannotRun"),
    //: The commands install Wine's 32-bit support on Debian and stay as they are.
    //% "wine32 als Administrator (root) installieren: dpkg --add-architecture i386 && "
    //% "apt-get update && apt-get install wine32"
    QT_TRID_NOOP("check.advice.wine32"),
    //% "wine32 ist installiert, aber der Linux-Kernel führt keine 32-Bit-Programme aus: Linux "
    //% "mit einem Kernel starten, der 32-Bit-Programme ausführt, oder die 64-Bit-Ausgabe des "
    //% "Kantonsprogramms installieren"
    QT_TRID_NOOP("check.advice.wine32.cannotRun"),
    // per-user copy
    //% "Persönliche Datenbankkopie"
    QT_TRID_NOOP("check.usercopy"),
    //: %1: the shared database folder.
    //% "nicht verwendet: es wird direkt in %1 gearbeitet"
    QT_TRID_NOOP("check.usercopy.unused"),
    //: %1: the personal database folder.
    //% "%1"
    QT_TRID_NOOP("check.usercopy.used"),
    //: %1: the personal database folder.
    //% "%1 (wird beim nächsten Start angelegt)"
    QT_TRID_NOOP("check.usercopy.new"),
    // servers
    //% "Netzwerkbibliothek"
    QT_TRID_NOOP("check.network"),
    //: %1: why the library cannot be loaded (the system's words).
    //% "libcurl kann nicht geladen werden: %1"
    QT_TRID_NOOP("check.network.missing"),
    //% "Paket libcurl4 installieren; ohne libcurl sind keine Downloads möglich"
    QT_TRID_NOOP("check.advice.network"),
    //% "Download-Serverliste"
    QT_TRID_NOOP("check.serverlist"),
    //: %1: the address of the server list; %2: the number of servers.
    //% "%1: %2 Server"
    QT_TRID_NOOP("check.serverlist.ok"),
    //: %1: the address of the server list.
    //% "%1 antwortet nicht"
    QT_TRID_NOOP("check.serverlist.empty"),
    //: Subject; %1: the address of a download server.
    //% "Download-Server %1"
    QT_TRID_NOOP("check.server"),
    //% "antwortet"
    QT_TRID_NOOP("check.server.ok"),
    //: %1: a number of seconds.
    //% "antwortet nicht innerhalb von %1 s"
    QT_TRID_NOOP("check.server.silent"),
    //% "Netzwerk, Proxy (http_proxy, https_proxy) und Firewall prüfen; ohne Server sind keine "
    //% "Downloads möglich"
    QT_TRID_NOOP("check.advice.server"),
    //: Subject: the download servers the check had no time left to ask.
    //% "Nicht gefragte Download-Server"
    QT_TRID_NOOP("check.servers.notasked"),
    //: %1: the time for all servers, in seconds; %2: the servers not asked.
    //% "die Zeit für alle Server (%1 s) ist um; nicht gefragt: %2"
    QT_TRID_NOOP("check.servers.notasked.detail"),
    //% "Serverliste prüfen: Einträge, die nicht antworten, verzögern jede Download-Anfrage"
    QT_TRID_NOOP("check.advice.servers.notasked"),
    // setup values: the machine settings or the Wine prefix's registry
    //: Subject; %1: the name of a value the Windows setups write (ProgramPath, Pfad_N, ...).
    //% "Einstellung %1"
    QT_TRID_NOOP("check.origin"),
    //: %1: the value as used.
    //% "aus den Maschineneinstellungen: %1"
    QT_TRID_NOOP("check.origin.ours"),
    //: %1: the value as used; %2: the registry view ("view.32", "view.64"); %3: the value as Wine's
    //: registry holds it.
    //% "aus den Maschineneinstellungen: %1 (die Wine-Registry, %2, hat %3; nicht verwendet)"
    QT_TRID_NOOP("check.origin.both"),
    //: %1: the value as used; %2: the registry view ("view.32", "view.64").
    //% "aus der Wine-Registry (%2): %1"
    QT_TRID_NOOP("check.origin.wine"),
    //: %1: the value as used (a Linux path); %2: the registry view ("view.32", "view.64"); %3: the
    //: value as Wine's registry holds it (a Windows path).
    //% "aus der Wine-Registry (%2): %3, das ist %1"
    QT_TRID_NOOP("check.origin.wine.path"),
    //: %1: the registry view ("view.32", "view.64"); %2: the value as Wine's registry holds it.
    //% "in der Wine-Registry (%1): %2 benennt keinen Ordner in Wine (nicht verwendet)"
    QT_TRID_NOOP("check.origin.unusable"),
    //% "den Wert in den Maschineneinstellungen eintragen oder das Windows-Setup wiederholen"
    QT_TRID_NOOP("check.advice.origin.unusable"),
    //: Subject of the item that names the settings not written into Wine's registry.
    //% "Einstellungen für die Windows-Programme"
    QT_TRID_NOOP("check.leftout"),
    //: %1: the values left out, each with its root, key and name, separated by commas.
    //% "nicht in die Wine-Registry übernommen (ein Name, den die Registry ablehnt, mehr als 4096 "
    //% "Byte oder mehr als 1000 Werte): %1"
    QT_TRID_NOOP("check.leftout.values"),
    //% "die Werte in den Einstellungsdateien berichtigen oder löschen"
    QT_TRID_NOOP("check.advice.leftout"),
    //: The 32-bit view of Wine's registry, inserted into the origin texts.
    //% "32 Bit"
    QT_TRID_NOOP("check.view.32"),
    //: The 64-bit view of Wine's registry, inserted into the origin texts.
    //% "64 Bit"
    QT_TRID_NOOP("check.view.64"),
    // kuvero-start --run-windows
    //: kuvero-start --run-windows without a program; --run-windows is the option and stays as it
    //: is.
    //% "--run-windows braucht eine Windows-Programmdatei, z. B. --run-windows "
    //% "~/Downloads/Setup.exe"
    QT_TRID_NOOP("check.run.usage"),
    //: kuvero-start --run-windows; %1: the program file.
    //% "%1 ist kein Windows-Programm."
    QT_TRID_NOOP("check.run.notwindows"),
    //: kuvero-start --run-windows; %1: the program file; %2: its exit code.
    //% "%1 endete mit dem Code %2."
    QT_TRID_NOOP("check.run.ended"),
    //: kuvero-start --run-windows; %1: the program file, whose name holds a quote or a backslash.
    //% "%1 wird nicht gestartet: Ein Windows-Programm kann eine Datei mit \" oder \\ im "
    //% "Namen nicht benennen. Benennen Sie die Datei um."
    QT_TRID_NOOP("check.run.unnameable"),
    //: kuvero-start --run-windows; %1: the program file, changed after it was signed or with a
    //: signature that fails.
    //% "%1 wird nicht gestartet: Die Datei ist nach dem Signieren verändert worden, oder ihre "
    //% "Signatur ist ungültig."
    QT_TRID_NOOP("check.run.broken"),
    //: kuvero-start --run-windows; %1: the program file, whose publisher is not confirmed where
    //: the administrator allows only confirmed ones.
    //% "%1 wird nicht gestartet: Sein Herausgeber ist nicht bestätigt, und auf diesem Computer "
    //% "laufen nur Setups bestätigter Herausgeber."
    QT_TRID_NOOP("check.run.refused"),
    //: kuvero-start --run-windows; %1: the program file; %2: the exception code.
    //% "%1 ist abgestürzt (Ausnahme %2)."
    QT_TRID_NOOP("check.run.crashed"),
    // support log
    //% "Supportprotokoll"
    QT_TRID_NOOP("check.log"),
    //: %1: the path of the support log; %2: its size in bytes.
    //% "%1 (%2 Bytes)"
    QT_TRID_NOOP("check.log.state"),
    //: %1: the path of the support log.
    //% "%1 (noch leer)"
    QT_TRID_NOOP("check.log.new"),
};

bool isCheckText(const QByteArray& id) {
    static const QSet<QByteArray> ids(std::begin(kTexts), std::end(kTexts));
    return ids.contains(id);
}

}  // namespace

QString CheckText(const char* id, int language) {
    const QByteArray full = QByteArrayLiteral("check.") + id;
    if (!isCheckText(full)) return QString::fromLatin1(id);
    const Language* row = LanguageWithId(language);
    return TextIn(row ? row->id : Languages().front().id, full.constData());
}

}  // namespace kv
