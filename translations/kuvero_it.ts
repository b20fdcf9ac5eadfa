<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_CH" sourcelanguage="de_CH">
<context>
    <name></name>
    <message id="check.advice">
        <source>Abhilfe</source>
        <extracomment>Before what to do about a problem: &quot;subject: detail — Abhilfe: ...&quot;.</extracomment>
        <translation>Cosa fare</translation>
    </message>
    <message id="check.advice.display.wayland">
        <source>Paket qt6-wayland installieren (apt install qt6-wayland)</source>
        <translation>installare il pacchetto qt6-wayland (apt install qt6-wayland)</translation>
    </message>
    <message id="check.display">
        <source>Anzeige</source>
        <extracomment>Subject: the display platform the window takes (Wayland, X11).</extracomment>
        <translation>Schermo</translation>
    </message>
    <message id="check.display.chosen">
        <source>%1, gewählt durch QT_QPA_PLATFORM</source>
        <extracomment>%1: the platform&apos;s name as Qt knows it (&quot;wayland&quot;, &quot;xcb&quot;, &quot;offscreen&quot;).</extracomment>
        <translation>%1, scelto da QT_QPA_PLATFORM</translation>
    </message>
    <message id="check.display.none">
        <source>keine (das Fenster kann hier nicht öffnen; die Befehlszeilen-Optionen brauchen keine)</source>
        <translation>nessuno (la finestra non può aprirsi qui; le opzioni della riga di comando non ne hanno bisogno)</translation>
    </message>
    <message id="check.display.nowayland">
        <source>Wayland-Sitzung ohne Wayland-Unterstützung von Qt und ohne XWayland: das Fenster kann nicht öffnen</source>
        <translation>sessione Wayland senza il supporto Wayland di Qt e senza XWayland: la finestra non può aprirsi</translation>
    </message>
    <message id="check.display.wayland">
        <source>Wayland (%1), eigenes Fenster</source>
        <extracomment>%1: the Wayland display (&quot;wayland-0&quot;).</extracomment>
        <translation>Wayland (%1), finestra nativa</translation>
    </message>
    <message id="check.display.x11">
        <source>X11 (%1)</source>
        <extracomment>%1: the X11 display (&quot;:0&quot;).</extracomment>
        <translation>X11 (%1)</translation>
    </message>
    <message id="check.display.xwayland">
        <source>Wayland-Sitzung, das Fenster läuft über XWayland (%1): ein weiterer Start kann es nicht nach vorne holen</source>
        <extracomment>%1: the X11 display of XWayland (&quot;:0&quot;).</extracomment>
        <translation>sessione Wayland, la finestra passa per XWayland (%1): un nuovo avvio non può portarla in primo piano</translation>
    </message>
    <message id="check.yes">
        <source>ja</source>
        <extracomment>Yes, inserted into other texts of the check (program locked, Wine with 64 and 32 bits).</extracomment>
        <translation>sì</translation>
    </message>
    <message id="check.no">
        <source>nein</source>
        <extracomment>No, inserted into other texts of the check (program locked, Wine with 64 and 32 bits).</extracomment>
        <translation>no</translation>
    </message>
    <message id="check.mode.N">
        <source>natürliche Personen</source>
        <extracomment>The kind of persons, inserted into other texts of the check.</extracomment>
        <translation>persone fisiche</translation>
    </message>
    <message id="check.mode.J">
        <source>juristische Personen</source>
        <extracomment>The kind of persons, inserted into other texts of the check.</extracomment>
        <translation>persone giuridiche</translation>
    </message>
    <message id="check.settings.machine">
        <source>Maschineneinstellungen</source>
        <extracomment>Subject: the machine&apos;s settings file.</extracomment>
        <translation>Impostazioni del computer</translation>
    </message>
    <message id="check.settings.user">
        <source>Benutzereinstellungen</source>
        <extracomment>Subject: the user&apos;s settings file.</extracomment>
        <translation>Impostazioni dell&apos;utente</translation>
    </message>
    <message id="check.file.missing">
        <source>%1 fehlt</source>
        <extracomment>%1: the path of a file.</extracomment>
        <translation>%1 manca</translation>
    </message>
    <message id="check.file.unreadable">
        <source>%1 kann nicht gelesen werden</source>
        <extracomment>%1: the path of a file.</extracomment>
        <translation>%1 non può essere letto</translation>
    </message>
    <message id="check.settings.badlines">
        <source>%1: Zeile(n) %2 können nicht gelesen werden und werden übergangen</source>
        <extracomment>%1: the path of the settings file; %2: the line numbers.</extracomment>
        <translation>%1: riga/e %2 illeggibile/i, ignorata/e</translation>
    </message>
    <message id="check.settings.user.new">
        <source>%1 (wird beim ersten Start angelegt)</source>
        <extracomment>%1: the path of the user&apos;s settings file.</extracomment>
        <translation>%1 (sarà creato al primo avvio)</translation>
    </message>
    <message id="check.advice.machine.missing">
        <source>Datei mit Pfad_N, Pfad_J, DB_Pfad_N und DB_Pfad_J anlegen (man kuvero-start)</source>
        <extracomment>Pfad_N, Pfad_J, DB_Pfad_N, DB_Pfad_J are names of settings and stay as they are.</extracomment>
        <translation>creare il file con Pfad_N, Pfad_J, DB_Pfad_N e DB_Pfad_J (man kuvero-start)</translation>
    </message>
    <message id="check.advice.readable">
        <source>Leserecht geben (chmod a+r) oder Besitzer prüfen</source>
        <translation>concedere il diritto di lettura (chmod a+r) o verificare il proprietario</translation>
    </message>
    <message id="check.advice.badlines">
        <source>Zeilen im Format &quot;Name&quot;=&quot;Wert&quot; unter [HKEY_…\SOFTWARE\Corvana\Kuvero] schreiben</source>
        <extracomment>&quot;Name&quot;=&quot;Wert&quot;: the form of a line of the settings file, with the words for name and value translated.</extracomment>
        <translation>scrivere le righe nel formato &quot;Nome&quot;=&quot;Valore&quot; sotto [HKEY_…\SOFTWARE\Corvana\Kuvero]</translation>
    </message>
    <message id="check.folder.install">
        <source>Installationsordner (%1)</source>
        <extracomment>Subject; %1: the kind of persons (&quot;mode.N&quot;, &quot;mode.J&quot;).</extracomment>
        <translation>Cartella d&apos;installazione (%1)</translation>
    </message>
    <message id="check.folder.database">
        <source>Datenbankordner (%1)</source>
        <extracomment>Subject; %1: the kind of persons (&quot;mode.N&quot;, &quot;mode.J&quot;).</extracomment>
        <translation>Cartella delle banche dati (%1)</translation>
    </message>
    <message id="check.folder.pictures">
        <source>Bilderordner (%1)</source>
        <extracomment>Subject; %1: the kind of persons (&quot;mode.N&quot;, &quot;mode.J&quot;).</extracomment>
        <translation>Cartella delle immagini (%1)</translation>
    </message>
    <message id="check.folder.notset">
        <source>%1 ist nicht eingetragen</source>
        <extracomment>%1: the name of the setting (Pfad_N, DB_Pfad_J, ...).</extracomment>
        <translation>%1 non è impostato</translation>
    </message>
    <message id="check.folder.fallback">
        <source>%1 ist nicht eingetragen; verwendet wird %2</source>
        <extracomment>%1: the name of the setting; %2: the folder used in its place.</extracomment>
        <translation>%1 non è impostato; si usa %2</translation>
    </message>
    <message id="check.folder.missing">
        <source>%1 fehlt</source>
        <extracomment>%1: the path of a folder.</extracomment>
        <translation>%1 manca</translation>
    </message>
    <message id="check.advice.folder.set">
        <source>%1 in den Maschineneinstellungen eintragen</source>
        <extracomment>%1: the name of the setting (Pfad_N, DB_Pfad_J, ...).</extracomment>
        <translation>impostare %1 nelle impostazioni del computer</translation>
    </message>
    <message id="check.advice.folder.missing">
        <source>Ordner anlegen oder Eintrag %1 berichtigen; bei einem Dateiserver die Verbindung prüfen</source>
        <extracomment>%1: the name of the setting (Pfad_N, DB_Pfad_J, ...).</extracomment>
        <translation>creare la cartella o correggere %1; per un file server verificare la connessione</translation>
    </message>
    <message id="check.advice.pictures">
        <source>Installation wiederholen; ohne Bilder erscheint das Fenster leer</source>
        <translation>reinstallare; senza immagini la finestra appare vuota</translation>
    </message>
    <message id="check.database">
        <source>Datenbank %1</source>
        <extracomment>Subject; %1: the file name of a database (Kuvero.mdb, BKTO.tax).</extracomment>
        <translation>Banca dati %1</translation>
    </message>
    <message id="check.database.missing">
        <source>%1 fehlt (Database not found)</source>
        <extracomment>%1: the path of the database; &quot;Database not found&quot; is the start-up&apos;s message and stays English.</extracomment>
        <translation>%1 manca (Database not found)</translation>
    </message>
    <message id="check.database.ok">
        <source>%1: öffnet, unbeschädigt, Tabellen vollständig</source>
        <extracomment>%1: the path of the database.</extracomment>
        <translation>%1: si apre, integra, tabelle complete</translation>
    </message>
    <message id="check.database.damaged">
        <source>%1 ist beschädigt: %2</source>
        <extracomment>%1: the path of the database; %2: what is damaged (the database engine&apos;s words).</extracomment>
        <translation>%1 è danneggiata: %2</translation>
    </message>
    <message id="check.database.table">
        <source>%1: Tabelle %2 fehlt</source>
        <extracomment>%1: the path of the database; %2: the name of the table.</extracomment>
        <translation>%1: manca la tabella %2</translation>
    </message>
    <message id="check.database.readonly">
        <source>%1 ist nicht beschreibbar</source>
        <extracomment>%1: the path of the database.</extracomment>
        <translation>%1 non è scrivibile</translation>
    </message>
    <message id="check.advice.database.missing">
        <source>Datenbank aus der Installation oder einer Sicherung zurückholen</source>
        <translation>recuperare la banca dati dall&apos;installazione o da un backup</translation>
    </message>
    <message id="check.advice.database.damaged">
        <source>Programm starten: es repariert die Datei und legt eine Kopie in BACKUP ab; hilft das nicht, Sicherung zurückholen</source>
        <translation>avviare il programma: ripara il file e ne tiene una copia in BACKUP; altrimenti ripristinare un backup</translation>
    </message>
    <message id="check.advice.database.table">
        <source>Datenbank aus der Installation neu einspielen</source>
        <translation>reinstallare la banca dati dall&apos;installazione</translation>
    </message>
    <message id="check.advice.database.readonly">
        <source>Schreibrecht auf Datei und Ordner geben (SQLite legt daneben ein Journal an)</source>
        <translation>concedere il diritto di scrittura su file e cartella (SQLite vi crea un journal)</translation>
    </message>
    <message id="check.users">
        <source>Benutzerverwaltung</source>
        <translation>Gestione utenti</translation>
    </message>
    <message id="check.users.single">
        <source>keine (BKTO.tax fehlt: Einzelplatz ohne Anmeldung)</source>
        <translation>nessuna (BKTO.tax assente: postazione senza accesso)</translation>
    </message>
    <message id="check.users.state">
        <source>%1: %2 Benutzer, Programm gesperrt: %3</source>
        <extracomment>%1: the path of the user database; %2: the number of users; %3: &quot;yes&quot; or &quot;no&quot;.</extracomment>
        <translation>%1: %2 utenti, programma bloccato: %3</translation>
    </message>
    <message id="check.advice.users.locked">
        <source>nur Benutzer der Gruppe 1 können das Programm starten; Sperre in der Benutzerverwaltung aufheben</source>
        <translation>solo gli utenti del gruppo 1 possono avviare; togliere il blocco nella gestione utenti</translation>
    </message>
    <message id="check.catalogue">
        <source>Textkatalog</source>
        <translation>Catalogo dei testi</translation>
    </message>
    <message id="check.catalogue.missing">
        <source>SprachWahl.xml fehlt in %1 und %2</source>
        <extracomment>%1 and %2: the two folders where the catalogue is looked for.</extracomment>
        <translation>SprachWahl.xml manca in %1 e %2</translation>
    </message>
    <message id="check.catalogue.broken">
        <source>%1 ist kein lesbares XML: %2</source>
        <extracomment>%1: the path of the catalogue; %2: the XML parser&apos;s message.</extracomment>
        <translation>%1 non è un XML leggibile: %2</translation>
    </message>
    <message id="check.advice.catalogue">
        <source>SprachWahl.xml aus der Installation zurückholen; sonst fehlen Texte in den Dialogen</source>
        <translation>recuperare SprachWahl.xml dall&apos;installazione; altrimenti i dialoghi sono senza testi</translation>
    </message>
    <message id="check.programs">
        <source>Kantonsprogramme %1 (%2)</source>
        <extracomment>Subject; %1: the tax year; %2: the kind of persons.</extracomment>
        <translation>Programmi cantonali %1 (%2)</translation>
    </message>
    <message id="check.programs.found">
        <source>%1 von 27: %2</source>
        <extracomment>%1: the number of canton programs found; %2: their canton codes, each with the version of its program where it has one (&quot;ZH 1.2.0.7, BE&quot;).</extracomment>
        <translation>%1 su 27: %2</translation>
    </message>
    <message id="check.programs.none">
        <source>keine in %1</source>
        <extracomment>%1: the folder of the programs.</extracomment>
        <translation>nessuno in %1</translation>
    </message>
    <message id="check.advice.programs">
        <source>Kantonsprogramme installieren oder im Fenster herunterladen</source>
        <translation>installare i programmi cantonali o scaricarli dalla finestra</translation>
    </message>
    <message id="check.wine">
        <source>Wine</source>
        <translation>Wine</translation>
    </message>
    <message id="check.wine.state">
        <source>%1, 64 Bit: %2, 32 Bit: %3, Präfix: %4</source>
        <extracomment>%1: Wine&apos;s version; %2 and %3: &quot;yes&quot; or &quot;no&quot;; %4: the Wine prefix.</extracomment>
        <translation>%1, 64 bit: %2, 32 bit: %3, prefisso: %4</translation>
    </message>
    <message id="check.wine.prefix.new">
        <source>%1 (wird beim ersten Start angelegt)</source>
        <extracomment>%1: the Wine prefix.</extracomment>
        <translation>%1 (sarà creato al primo avvio)</translation>
    </message>
    <message id="check.wine.missing">
        <source>nicht installiert</source>
        <translation>non installato</translation>
    </message>
    <message id="check.wine.needed">
        <source>nicht installiert; %1 Kantonsprogramm(e) sind Windows-Programme</source>
        <extracomment>%1: the number of canton programs that are Windows programs.</extracomment>
        <translation>non installato; %1 programma/i cantonale/i sono programmi Windows</translation>
    </message>
    <message id="check.wine.no32">
        <source>%1; %2 ist ein 32-Bit-Programm, das hier nicht laufen kann</source>
        <extracomment>%1: the state of Wine (&quot;wine.state&quot;); %2: the path of a 32-bit program.</extracomment>
        <translation>%1; %2 è un programma a 32 bit che qui non può funzionare</translation>
    </message>
    <message id="check.wine.bits32.cannotRun">
        <source>installiert, läuft aber nicht</source>
        <extracomment>The state of Wine&apos;s 32-bit support in &quot;wine.state&quot; when it cannot run.</extracomment>
        <translation>installato, ma non funziona</translation>
    </message>
    <message id="check.advice.wine">
        <source>Pakete wine und wine64 installieren (apt install wine wine64)</source>
        <translation>installare i pacchetti wine e wine64 (apt install wine wine64)</translation>
    </message>
    <message id="check.advice.wine.optional">
        <source>nur für Windows-Kantonsprogramme nötig: apt install wine wine64</source>
        <translation>necessario solo per i programmi cantonali Windows: apt install wine wine64</translation>
    </message>
    <message id="check.wine.broken">
        <source>%1 startet nicht: %2</source>
        <extracomment>%1: the Wine program; %2: why it does not start.</extracomment>
        <translation>%1 non si avvia: %2</translation>
    </message>
    <message id="check.advice.wine.broken">
        <source>Wine neu installieren (apt install --reinstall wine wine64); kann das System keine 32-Bit-Programme ausführen, das Paket wine32 entfernen</source>
        <translation>reinstallare Wine (apt install --reinstall wine wine64); se il sistema non esegue programmi a 32 bit, rimuovere il pacchetto wine32</translation>
    </message>
    <message id="check.advice.wine32">
        <source>wine32 als Administrator (root) installieren: dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</source>
        <extracomment>The commands install Wine&apos;s 32-bit support on Debian and stay as they are.</extracomment>
        <translation>installare wine32 come amministratore (root): dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</translation>
    </message>
    <message id="check.advice.wine32.cannotRun">
        <source>wine32 ist installiert, aber der Linux-Kernel führt keine 32-Bit-Programme aus: Linux mit einem Kernel starten, der 32-Bit-Programme ausführt, oder die 64-Bit-Ausgabe des Kantonsprogramms installieren</source>
        <translation>wine32 è installato, ma il kernel Linux non esegue programmi a 32 bit: avviare Linux con un kernel che esegue programmi a 32 bit, oppure installare la versione a 64 bit del programma cantonale</translation>
    </message>
    <message id="check.usercopy">
        <source>Persönliche Datenbankkopie</source>
        <translation>Copia personale delle banche dati</translation>
    </message>
    <message id="check.usercopy.unused">
        <source>nicht verwendet: es wird direkt in %1 gearbeitet</source>
        <extracomment>%1: the shared database folder.</extracomment>
        <translation>non usata: si lavora direttamente in %1</translation>
    </message>
    <message id="check.usercopy.used">
        <source>%1</source>
        <extracomment>%1: the personal database folder.</extracomment>
        <translation>%1</translation>
    </message>
    <message id="check.usercopy.new">
        <source>%1 (wird beim nächsten Start angelegt)</source>
        <extracomment>%1: the personal database folder.</extracomment>
        <translation>%1 (sarà creata al prossimo avvio)</translation>
    </message>
    <message id="check.network">
        <source>Netzwerkbibliothek</source>
        <translation>Libreria di rete</translation>
    </message>
    <message id="check.network.missing">
        <source>libcurl kann nicht geladen werden: %1</source>
        <extracomment>%1: why the library cannot be loaded (the system&apos;s words).</extracomment>
        <translation>impossibile caricare libcurl: %1</translation>
    </message>
    <message id="check.advice.network">
        <source>Paket libcurl4 installieren; ohne libcurl sind keine Downloads möglich</source>
        <translation>installare il pacchetto libcurl4; senza libcurl nessun download</translation>
    </message>
    <message id="check.serverlist">
        <source>Download-Serverliste</source>
        <translation>Elenco dei server di download</translation>
    </message>
    <message id="check.serverlist.ok">
        <source>%1: %2 Server</source>
        <extracomment>%1: the address of the server list; %2: the number of servers.</extracomment>
        <translation>%1: %2 server</translation>
    </message>
    <message id="check.serverlist.empty">
        <source>%1 antwortet nicht</source>
        <extracomment>%1: the address of the server list.</extracomment>
        <translation>%1 non risponde</translation>
    </message>
    <message id="check.server">
        <source>Download-Server %1</source>
        <extracomment>Subject; %1: the address of a download server.</extracomment>
        <translation>Server di download %1</translation>
    </message>
    <message id="check.server.ok">
        <source>antwortet</source>
        <translation>risponde</translation>
    </message>
    <message id="check.server.silent">
        <source>antwortet nicht innerhalb von %1 s</source>
        <extracomment>%1: a number of seconds.</extracomment>
        <translation>non risponde entro %1 s</translation>
    </message>
    <message id="check.advice.server">
        <source>Netzwerk, Proxy (http_proxy, https_proxy) und Firewall prüfen; ohne Server sind keine Downloads möglich</source>
        <translation>verificare rete, proxy (http_proxy, https_proxy) e firewall; senza server nessun download</translation>
    </message>
    <message id="check.log">
        <source>Supportprotokoll</source>
        <translation>Registro di supporto</translation>
    </message>
    <message id="check.log.state">
        <source>%1 (%2 Bytes)</source>
        <extracomment>%1: the path of the support log; %2: its size in bytes.</extracomment>
        <translation>%1 (%2 byte)</translation>
    </message>
    <message id="check.log.new">
        <source>%1 (noch leer)</source>
        <extracomment>%1: the path of the support log.</extracomment>
        <translation>%1 (ancora vuoto)</translation>
    </message>
    <message id="cli.usage">
        <source>Usage: kuvero-start [OPTION]... [autologin]
</source>
        <extracomment>First line of --help and of the command-line errors. Shipped in English in every language.</extracomment>
        <translation>Usage: kuvero-start [OPTION]... [autologin]
</translation>
    </message>
    <message id="cli.help">
        <source>  or:  kuvero-start --install CANTON... [--year YEAR] [--mode N|J]
  or:  kuvero-start --run-windows FILE [ARGUMENT]...
Start program of the Kuvero tax-return programs: pick a tax year and a canton, and the
canton&apos;s program starts (or is offered for download).

  -h, --help     display this help and exit
      --version  output version information and exit
      --check    diagnose the installation as this user sees it and exit; one line per
                 item with OK, WARNING or ERROR and what to do
      --json     with --check: the same diagnosis as JSON
      --install CANTON...
                 install the canton programs of CANTON (such as ZH; all: every canton
                 the download servers offer) as a click on a missing canton does:
                 download, check, run the setup under Wine, judge by the program&apos;s
                 file; a program installed for the year is left alone unless a newer
                 one is offered; a progress line on a terminal, a summary at the end
      --year YEAR  with --install: the tax year (default: last year); with --check:
                 the year whose canton programs are listed
      --mode N|J   with --install: natural (N, the default) or juristic persons (J)
      --run-windows FILE [ARGUMENT]...
                 run the Windows program FILE (such as the setup of a canton program)
                 under Wine the way Kuvero Start runs the canton programs, with the
                 program family&apos;s settings in Wine&apos;s registry, and wait for its end;
                 the exit status is 0 when it ended with exit code 0, else 1
  autologin      skip the login when the system user name (USERNAME) is a user of the
                 program, and keep the window open after a canton program started

Environment: KUVERO_MACHINE_REGISTRY, KUVERO_USER_REGISTRY, KUVERO_COMMON_APPDATA,
KUVERO_DOCUMENTS, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_CACHE_HOME, USERNAME, http_proxy,
https_proxy, WINEPREFIX.
Files: /etc/kuvero/machine.reg (machine settings), ~/.config/kuvero/user.reg (user
settings), ~/.local/state/kuvero/kuvero-start.log (support log).

Exit status:
 0   if OK (with --check: no item is an error; with --install: every canton is
     installed),
 1   if --check found an error, --install installed none of the cantons, or a database
     could be neither opened nor repaired,
 2   if the installation is not in the machine settings,
 3   if the database of the mode is missing,
 4   if the login failed,
 5   if the program is locked for this user,
 6   if an unexpected error ended the program,
 7   if --install installed some of the cantons but not all,
 64  if the command line is wrong.

Full documentation: man kuvero-start
Report bugs to: support@kuvero.ch
</source>
        <extracomment>The text of --help after its first line (&quot;cli.usage&quot;); kept in step with the manual page. Shipped in English in every language.</extracomment>
        <translation>  or:  kuvero-start --install CANTON... [--year YEAR] [--mode N|J]
  or:  kuvero-start --run-windows FILE [ARGUMENT]...
Start program of the Kuvero tax-return programs: pick a tax year and a canton, and the
canton&apos;s program starts (or is offered for download).

  -h, --help     display this help and exit
      --version  output version information and exit
      --check    diagnose the installation as this user sees it and exit; one line per
                 item with OK, WARNING or ERROR and what to do
      --json     with --check: the same diagnosis as JSON
      --install CANTON...
                 install the canton programs of CANTON (such as ZH; all: every canton
                 the download servers offer) as a click on a missing canton does:
                 download, check, run the setup under Wine, judge by the program&apos;s
                 file; a program installed for the year is left alone unless a newer
                 one is offered; a progress line on a terminal, a summary at the end
      --year YEAR  with --install: the tax year (default: last year); with --check:
                 the year whose canton programs are listed
      --mode N|J   with --install: natural (N, the default) or juristic persons (J)
      --run-windows FILE [ARGUMENT]...
                 run the Windows program FILE (such as the setup of a canton program)
                 under Wine the way Kuvero Start runs the canton programs, with the
                 program family&apos;s settings in Wine&apos;s registry, and wait for its end;
                 the exit status is 0 when it ended with exit code 0, else 1
  autologin      skip the login when the system user name (USERNAME) is a user of the
                 program, and keep the window open after a canton program started

Environment: KUVERO_MACHINE_REGISTRY, KUVERO_USER_REGISTRY, KUVERO_COMMON_APPDATA,
KUVERO_DOCUMENTS, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_CACHE_HOME, USERNAME, http_proxy,
https_proxy, WINEPREFIX.
Files: /etc/kuvero/machine.reg (machine settings), ~/.config/kuvero/user.reg (user
settings), ~/.local/state/kuvero/kuvero-start.log (support log).

Exit status:
 0   if OK (with --check: no item is an error; with --install: every canton is
     installed),
 1   if --check found an error, --install installed none of the cantons, or a database
     could be neither opened nor repaired,
 2   if the installation is not in the machine settings,
 3   if the database of the mode is missing,
 4   if the login failed,
 5   if the program is locked for this user,
 6   if an unexpected error ended the program,
 7   if --install installed some of the cantons but not all,
 64  if the command line is wrong.

Full documentation: man kuvero-start
Report bugs to: support@kuvero.ch
</translation>
    </message>
    <message id="cli.unknownOption">
        <source>%1: unrecognized option &apos;%2&apos;
%3Try &apos;%1 --help&apos; for more information.
</source>
        <extracomment>An option the program does not know. %1: the program&apos;s name; %2: the option; %3: the first line of --help (&quot;cli.usage&quot;). Shipped in English in every language.</extracomment>
        <translation>%1: unrecognized option &apos;%2&apos;
%3Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message id="cli.version">
        <source>kuvero-start (Kuvero Start) %1
Copyright (C) 2026 Corvana
</source>
        <extracomment>The output of --version. %1: the version number. Shipped in English in every language.</extracomment>
        <translation>kuvero-start (Kuvero Start) %1
Copyright (C) 2026 Corvana
</translation>
    </message>
    <message id="cli.jsonWithoutCheck">
        <source>%1: --json goes with --check
%2Try &apos;%1 --help&apos; for more information.
</source>
        <extracomment>--json was given without --check. %1: the program&apos;s name; %2: the first line of --help (&quot;cli.usage&quot;). Shipped in English in every language.</extracomment>
        <translation>%1: --json goes with --check
%2Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message id="error.unknown">
        <source>Unknown error</source>
        <extracomment>An error without a description ended the program.</extracomment>
        <translation>Unknown error</translation>
    </message>
    <message id="button.ok">
        <source>&amp;OK</source>
        <extracomment>Caption of the OK button of the message dialog, the login and the password dialog; &amp; marks the access key.</extracomment>
        <translation>&amp;OK</translation>
    </message>
    <message id="button.debug">
        <source>Debug</source>
        <extracomment>Caption of a button of the message dialog that no message of the program uses.</extracomment>
        <translation>Debug</translation>
    </message>
    <message id="button.switchOff">
        <source>Meldung deaktivieren</source>
        <extracomment>Caption of a button of the message dialog that no message of the program uses: switch the message off.</extracomment>
        <translation>Meldung deaktivieren</translation>
    </message>
    <message id="auswahl.title">
        <source>Kuvero - Steuererklärung</source>
        <extracomment>Title of the selection window, and of every message that brings no title of its own.</extracomment>
        <translation>Kuvero - Dichiarazione d&apos;imposta</translation>
    </message>
    <message id="import.crashed">
        <source>Das Importprogramm wurde unerwartet beendet</source>
        <extracomment>Line of the import log for a canton program that crashed during its import; the command line follows in brackets.</extracomment>
        <translation>Il programma d&apos;importazione si è interrotto inaspettatamente</translation>
    </message>
    <message id="import.logElsewhere">
        <source>Das Importprotokoll konnte nicht unter %1 gespeichert werden. Es wurde unter %2 abgelegt.</source>
        <extracomment>The import log could not be written to its place. %1: the place it was meant for; %2: the place it was written to.</extracomment>
        <translation>Il protocollo d&apos;importazione non ha potuto essere salvato in %1. È stato salvato in %2.</translation>
    </message>
    <message id="import.logNotStored">
        <source>Das Importprotokoll konnte nicht unter %1 gespeichert werden:</source>
        <extracomment>The import log could be written nowhere; the log itself follows on the next lines. %1: the place it was meant for.</extracomment>
        <translation>Il protocollo d&apos;importazione non ha potuto essere salvato in %1:</translation>
    </message>
    <message id="auswahl.labelFL">
        <source>Liechtenstein </source>
        <extracomment>Caption beside Liechtenstein in the canton grid; the trailing blank belongs to the text.</extracomment>
        <translation>Liechtenstein </translation>
    </message>
    <message id="auswahl.labelCH">
        <source>Schweiz </source>
        <extracomment>Caption above the canton grid; the trailing blank belongs to the text.</extracomment>
        <translation>Svizzera </translation>
    </message>
    <message id="auswahl.labelNTitel">
        <source>Natürliche Personen</source>
        <extracomment>Heading of the year list of natural persons.</extracomment>
        <translation>Persone fisiche</translation>
    </message>
    <message id="auswahl.labelJTitel">
        <source>Juristische Personen</source>
        <extracomment>Heading of the year list of juristic persons (companies).</extracomment>
        <translation>Persone giuridiche</translation>
    </message>
    <message id="auswahl.exit">
        <source>Abbrechen</source>
        <extracomment>Footer entry that ends the program.</extracomment>
        <translation>Esci</translation>
    </message>
    <message id="auswahl.download">
        <source>Web-Update</source>
        <extracomment>Footer entry that starts the web update.</extracomment>
        <translation>Aggiornamento</translation>
    </message>
    <message id="auswahl.homepage">
        <source>Homepage</source>
        <extracomment>Footer entry that opens the product&apos;s homepage.</extracomment>
        <translation>Homepage</translation>
    </message>
    <message id="auswahl.abx">
        <source>abx-tax Import</source>
        <extracomment>Footer entry that imports the data of abx-tax.pro.</extracomment>
        <translation>abx-tax Import</translation>
    </message>
    <message id="auswahl.fw">
        <source>Fernwartung</source>
        <extracomment>Footer entry that starts remote maintenance.</extracomment>
        <translation>Remote Session</translation>
    </message>
    <message id="auswahl.paketN">
        <source>für natürliche Personen</source>
        <extracomment>The kind of persons after the year in the window&apos;s title and in the tooltips: &quot;Steuererklärung 2025 für natürliche Personen&quot;.</extracomment>
        <translation>per persone fisiche</translation>
    </message>
    <message id="auswahl.paketJ">
        <source>für juristische Personen</source>
        <extracomment>The kind of persons after the year in the window&apos;s title and in the tooltips: &quot;Steuererklärung 2025 für juristische Personen&quot;.</extracomment>
        <translation>per persone giuridiche</translation>
    </message>
    <message id="auswahl.fw.description">
        <source>Startet die Fernwartung</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.fw&quot; does.</extracomment>
        <translation>Avvia la sessione remota</translation>
    </message>
    <message id="auswahl.homepage.description">
        <source>Öffnet die Homepage und beendet das Programm</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.homepage&quot; does.</extracomment>
        <translation>Apre la homepage e chiude il programma</translation>
    </message>
    <message id="auswahl.download.description">
        <source>Startet das Web-Update</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.download&quot; does.</extracomment>
        <translation>Avvia l&apos;aggiornamento via Internet</translation>
    </message>
    <message id="auswahl.exit.description">
        <source>Beendet das Programm</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.exit&quot; does.</extracomment>
        <translation>Chiude il programma</translation>
    </message>
    <message id="auswahl.abx.description">
        <source>Importiert die Daten aus abx-tax.pro</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.abx&quot; does.</extracomment>
        <translation>Importa i dati da abx-tax.pro</translation>
    </message>
    <message id="auswahl.sprache">
        <source>Sprache</source>
        <extracomment>For screen readers: the name of the language list.</extracomment>
        <translation>Lingua</translation>
    </message>
    <message id="startup.errorTitle">
        <source>Error</source>
        <extracomment>Title of the plain error box of the start-up; shipped in English in every language.</extracomment>
        <translation>Error</translation>
    </message>
    <message id="startup.notInRegistry">
        <source>Kuvero could not be found in the registry</source>
        <extracomment>The settings name no installation folder or database folder; shipped in English in every language.</extracomment>
        <translation>Kuvero could not be found in the registry</translation>
    </message>
    <message id="startup.databaseNotFound">
        <source>Database not found</source>
        <extracomment>The product database is missing from the database folder; shipped in English in every language.</extracomment>
        <translation>Database not found</translation>
    </message>
    <message id="jet.3024">
        <source>Could not find file &apos;%1&apos;.</source>
        <extracomment>Description of database engine error 3024. %1: the path.</extracomment>
        <translation>Could not find file &apos;%1&apos;.</translation>
    </message>
    <message id="jet.3044">
        <source>&apos;%1&apos; isn&apos;t a valid path. Make sure that the path name is spelled correctly and that you are connected to the server on which the file resides.</source>
        <extracomment>Description of database engine error 3044. %1: the path.</extracomment>
        <translation>&apos;%1&apos; isn&apos;t a valid path. Make sure that the path name is spelled correctly and that you are connected to the server on which the file resides.</translation>
    </message>
    <message id="jet.3051">
        <source>The database engine cannot open the file &apos;%1&apos;. It is already opened exclusively by another user, or you need permission to view its data.</source>
        <extracomment>Description of database engine error 3051. %1: the path.</extracomment>
        <translation>The database engine cannot open the file &apos;%1&apos;. It is already opened exclusively by another user, or you need permission to view its data.</translation>
    </message>
    <message id="jet.3343">
        <source>Unrecognized database format &apos;%1&apos;.</source>
        <extracomment>Description of database engine error 3343. %1: the path.</extracomment>
        <translation>Unrecognized database format &apos;%1&apos;.</translation>
    </message>
    <message id="jet.3197">
        <source>The database engine stopped the process because the database &apos;%1&apos; is damaged.</source>
        <extracomment>Description of database engine error 3197. %1: the path.</extracomment>
        <translation>The database engine stopped the process because the database &apos;%1&apos; is damaged.</translation>
    </message>
    <message id="jet.3043">
        <source>Disk or network error.</source>
        <extracomment>Description of database engine error 3043.</extracomment>
        <translation>Disk or network error.</translation>
    </message>
    <message id="jet.3026">
        <source>Not enough space on disk.</source>
        <extracomment>Description of database engine error 3026.</extracomment>
        <translation>Not enough space on disk.</translation>
    </message>
    <message id="jet.3356">
        <source>You attempted to open a database that is already opened exclusively by another user. Try again when the database is available.</source>
        <extracomment>Description of database engine error 3356.</extracomment>
        <translation>You attempted to open a database that is already opened exclusively by another user. Try again when the database is available.</translation>
    </message>
    <message id="jet.3045">
        <source>Could not use &apos;%1&apos;; file already in use.</source>
        <extracomment>Description of database engine error 3045. %1: the path.</extracomment>
        <translation>Could not use &apos;%1&apos;; file already in use.</translation>
    </message>
    <message id="jet.3186">
        <source>Could not save; currently locked by another user.</source>
        <extracomment>Description of database engine error 3186.</extracomment>
        <translation>Could not save; currently locked by another user.</translation>
    </message>
    <message id="jet.3262">
        <source>Could not lock table &apos;%1&apos;; currently in use by another user.</source>
        <extracomment>Description of database engine error 3262. %1: the table.</extracomment>
        <translation>Could not lock table &apos;%1&apos;; currently in use by another user.</translation>
    </message>
    <message id="jet.3027">
        <source>Cannot update. Database or object is read-only.</source>
        <extracomment>Description of database engine error 3027.</extracomment>
        <translation>Cannot update. Database or object is read-only.</translation>
    </message>
    <message id="jet.3191">
        <source>Cannot define field more than once.</source>
        <extracomment>Description of database engine error 3191.</extracomment>
        <translation>Cannot define field more than once.</translation>
    </message>
    <message id="jet.3010">
        <source>Table &apos;%1&apos; already exists.</source>
        <extracomment>Description of database engine error 3010. %1: the table.</extracomment>
        <translation>Table &apos;%1&apos; already exists.</translation>
    </message>
    <message id="jet.3284">
        <source>Index already exists.</source>
        <extracomment>Description of database engine error 3284.</extracomment>
        <translation>Index already exists.</translation>
    </message>
    <message id="jet.3265">
        <source>Item not found in this collection.</source>
        <extracomment>Description of database engine error 3265.</extracomment>
        <translation>Item not found in this collection.</translation>
    </message>
    <message id="jet.3078">
        <source>The database engine cannot find the input table or query &apos;%1&apos;. Make sure it exists and that its name is spelled correctly.</source>
        <extracomment>Description of database engine error 3078. %1: the table or query.</extracomment>
        <translation>The database engine cannot find the input table or query &apos;%1&apos;. Make sure it exists and that its name is spelled correctly.</translation>
    </message>
    <message id="jet.3061">
        <source>Too few parameters. Expected %1.</source>
        <extracomment>Description of database engine error 3061. %1: the number of parameters expected.</extracomment>
        <translation>Too few parameters. Expected %1.</translation>
    </message>
    <message id="jet.3075">
        <source>Syntax error in query expression &apos;%1&apos;.</source>
        <extracomment>Description of database engine error 3075. %1: the expression.</extracomment>
        <translation>Syntax error in query expression &apos;%1&apos;.</translation>
    </message>
    <message id="jet.3022">
        <source>The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship.</source>
        <extracomment>Description of database engine error 3022.</extracomment>
        <translation>The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship.</translation>
    </message>
    <message id="jet.3314">
        <source>The field &apos;%1&apos; cannot contain a Null value.</source>
        <extracomment>Description of database engine error 3314. %1: the field.</extracomment>
        <translation>The field &apos;%1&apos; cannot contain a Null value.</translation>
    </message>
    <message id="jet.3317">
        <source>One or more values are prohibited by the validation rule set for &apos;%1&apos;.</source>
        <extracomment>Description of database engine error 3317. %1: the field.</extracomment>
        <translation>One or more values are prohibited by the validation rule set for &apos;%1&apos;.</translation>
    </message>
    <message id="jet.3163">
        <source>The field is too small to accept the amount of data you attempted to add.</source>
        <extracomment>Description of database engine error 3163.</extracomment>
        <translation>The field is too small to accept the amount of data you attempted to add.</translation>
    </message>
    <message id="jet.3464">
        <source>Data type mismatch in criteria expression.</source>
        <extracomment>Description of database engine error 3464.</extracomment>
        <translation>Data type mismatch in criteria expression.</translation>
    </message>
    <message id="jet.3259">
        <source>Invalid field data type.</source>
        <extracomment>Description of database engine error 3259.</extracomment>
        <translation>Invalid field data type.</translation>
    </message>
    <message id="jet.3021">
        <source>No current record.</source>
        <extracomment>Description of database engine error 3021.</extracomment>
        <translation>No current record.</translation>
    </message>
    <message id="jet.3020">
        <source>Update or CancelUpdate without AddNew or Edit.</source>
        <extracomment>Description of database engine error 3020.</extracomment>
        <translation>Update or CancelUpdate without AddNew or Edit.</translation>
    </message>
    <message id="jet.3204">
        <source>Database already exists.</source>
        <extracomment>Description of database engine error 3204.</extracomment>
        <translation>Database already exists.</translation>
    </message>
    <message id="jet.58">
        <source>File already exists</source>
        <extracomment>Description of database engine error 58.</extracomment>
        <translation>File already exists</translation>
    </message>
    <message id="jet.75">
        <source>Path/File access error</source>
        <extracomment>Description of database engine error 75.</extracomment>
        <translation>Path/File access error</translation>
    </message>
    <message id="jet.3420">
        <source>Object invalid or no longer set.</source>
        <extracomment>Description of database engine error 3420.</extracomment>
        <translation>Object invalid or no longer set.</translation>
    </message>
    <message id="jet.7">
        <source>Out of memory.</source>
        <extracomment>Description of database engine error 7.</extracomment>
        <translation>Out of memory.</translation>
    </message>
    <message id="jet.3001">
        <source>Invalid argument (%1).</source>
        <extracomment>Description of database engine error 3001. %1: the engine&apos;s own message.</extracomment>
        <translation>Invalid argument (%1).</translation>
    </message>
    <message id="jet.53">
        <source>File not found</source>
        <extracomment>Description of Basic run-time error 53.</extracomment>
        <translation>File not found</translation>
    </message>
    <message id="jet.70">
        <source>Permission denied</source>
        <extracomment>Description of Basic run-time error 70.</extracomment>
        <translation>Permission denied</translation>
    </message>
    <message id="jet.91">
        <source>Object variable or With block variable not set</source>
        <extracomment>Description of Basic run-time error 91.</extracomment>
        <translation>Object variable or With block variable not set</translation>
    </message>
    <message id="start.notFound">
        <source>Das Programm wurde nicht gefunden: %1</source>
        <extracomment>A program could not be found. %1: the program.</extracomment>
        <translation>Il programma non è stato trovato: %1</translation>
    </message>
    <message id="start.needsWine">
        <source>%1 ist ein Windows-Programm; zum Starten wird Wine benötigt, das nicht installiert ist. Installieren Sie das Paket „wine“.</source>
        <extracomment>A Windows program cannot start without Wine. %1: the program.</extracomment>
        <translation>%1 è un programma Windows; per avviarlo serve Wine, che non è installato. Installare il pacchetto «wine».</translation>
    </message>
    <message id="start.notStartable">
        <source>Das Programm kann nicht gestartet werden: %1</source>
        <extracomment>A program cannot be started. %1: the program.</extracomment>
        <translation>Il programma non può essere avviato: %1</translation>
    </message>
    <message id="start.needsWine32">
        <source>%1 ist ein 32-Bit-Windows-Programm, und Wine kann auf diesem Computer keine 32-Bit-Programme ausführen. Installieren Sie die 32-Bit-Unterstützung von Wine (Paket „wine32“) als Administrator (root) mit: dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</source>
        <extracomment>A 32-bit Windows program needs the 32-bit part of Wine; the commands install it on Debian and stay as they are. %1: the program.</extracomment>
        <translation>%1 è un programma Windows a 32 bit, e Wine non può eseguire programmi a 32 bit su questo computer. Installare il supporto a 32 bit di Wine (pacchetto «wine32») come amministratore (root) con: dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</translation>
    </message>
    <message id="start.wine32CannotRun">
        <source>%1 ist ein 32-Bit-Windows-Programm. Die 32-Bit-Unterstützung von Wine (Paket „wine32“) ist installiert, kann auf diesem Computer aber nicht laufen: Der Linux-Kernel führt keine 32-Bit-Programme aus. Starten Sie Linux mit einem Kernel, der 32-Bit-Programme ausführt, oder installieren Sie die 64-Bit-Ausgabe des Programms.</source>
        <extracomment>A 32-bit Windows program, and the 32-bit part of Wine is installed but the kernel does not run 32-bit programs. %1: the program.</extracomment>
        <translation>%1 è un programma Windows a 32 bit. Il supporto a 32 bit di Wine (pacchetto «wine32») è installato, ma non può funzionare su questo computer: il kernel Linux non esegue programmi a 32 bit. Avviare Linux con un kernel che esegue programmi a 32 bit, oppure installare la versione a 64 bit del programma.</translation>
    </message>
    <message id="start.wine32StopsWine">
        <source>Wine kann %1 nicht starten: Die 32-Bit-Unterstützung von Wine (Paket „wine32“) ist installiert, kann auf diesem Computer aber nicht laufen, weil der Linux-Kernel keine 32-Bit-Programme ausführt; solange sie installiert ist, startet Wine kein Programm. Entfernen Sie sie als Administrator (root) mit: apt-get remove wine32</source>
        <extracomment>Wine starts no program at all: its installed 32-bit part cannot run on this kernel and is picked for every program. The command stays as it is. %1: the program.</extracomment>
        <translation>Wine non può avviare %1: il supporto a 32 bit di Wine (pacchetto «wine32») è installato, ma non può funzionare su questo computer, perché il kernel Linux non esegue programmi a 32 bit; finché è installato, Wine non avvia alcun programma. Rimuoverlo come amministratore (root) con: apt-get remove wine32</translation>
    </message>
    <message id="start.notLoadable">
        <source>Wine kann %1 nicht laden: Die Datei ist beschädigt oder kein Windows-Programm.</source>
        <extracomment>Wine cannot load a program. %1: the program.</extracomment>
        <translation>Wine non può caricare %1: il file è danneggiato o non è un programma Windows.</translation>
    </message>
    <message id="AG">
        <source>Aargau</source>
        <extracomment>Name of the canton with the code AG.</extracomment>
        <translation>Argovia</translation>
    </message>
    <message id="AI">
        <source>Appenzell I.Rh.</source>
        <extracomment>Name of the canton with the code AI.</extracomment>
        <translation>Appenzello interno</translation>
    </message>
    <message id="AR">
        <source>Appenzell A.Rh.</source>
        <extracomment>Name of the canton with the code AR.</extracomment>
        <translation>Appenzello esterno</translation>
    </message>
    <message id="BE">
        <source>Bern</source>
        <extracomment>Name of the canton with the code BE.</extracomment>
        <translation>Berna</translation>
    </message>
    <message id="BL">
        <source>Basel-Land</source>
        <extracomment>Name of the canton with the code BL.</extracomment>
        <translation>Basilea Campagna</translation>
    </message>
    <message id="BS">
        <source>Basel-Stadt</source>
        <extracomment>Name of the canton with the code BS.</extracomment>
        <translation>Basilea Città</translation>
    </message>
    <message id="FR">
        <source>Freiburg</source>
        <extracomment>Name of the canton with the code FR.</extracomment>
        <translation>Fribourgo</translation>
    </message>
    <message id="GE">
        <source>Genf</source>
        <extracomment>Name of the canton with the code GE.</extracomment>
        <translation>Ginevra</translation>
    </message>
    <message id="GL">
        <source>Glarus</source>
        <extracomment>Name of the canton with the code GL.</extracomment>
        <translation>Glarona</translation>
    </message>
    <message id="GR">
        <source>Graubünden</source>
        <extracomment>Name of the canton with the code GR.</extracomment>
        <translation>Grigioni</translation>
    </message>
    <message id="JU">
        <source>Jura</source>
        <extracomment>Name of the canton with the code JU.</extracomment>
        <translation>Giura</translation>
    </message>
    <message id="LU">
        <source>Luzern</source>
        <extracomment>Name of the canton with the code LU.</extracomment>
        <translation>Lucerna</translation>
    </message>
    <message id="NE">
        <source>Neuenburg</source>
        <extracomment>Name of the canton with the code NE.</extracomment>
        <translation>Neuchâtel</translation>
    </message>
    <message id="NW">
        <source>Nidwalden</source>
        <extracomment>Name of the canton with the code NW.</extracomment>
        <translation>Nidvaldo</translation>
    </message>
    <message id="OW">
        <source>Obwalden</source>
        <extracomment>Name of the canton with the code OW.</extracomment>
        <translation>Obvaldo</translation>
    </message>
    <message id="SG">
        <source>St.Gallen</source>
        <extracomment>Name of the canton with the code SG.</extracomment>
        <translation>San Gallo</translation>
    </message>
    <message id="SH">
        <source>Schaffhausen</source>
        <extracomment>Name of the canton with the code SH.</extracomment>
        <translation>Sciaffusa</translation>
    </message>
    <message id="SO">
        <source>Solothurn</source>
        <extracomment>Name of the canton with the code SO.</extracomment>
        <translation>Soletta</translation>
    </message>
    <message id="SZ">
        <source>Schwyz</source>
        <extracomment>Name of the canton with the code SZ.</extracomment>
        <translation>Svitto</translation>
    </message>
    <message id="TG">
        <source>Thurgau</source>
        <extracomment>Name of the canton with the code TG.</extracomment>
        <translation>Turgovia</translation>
    </message>
    <message id="TI">
        <source>Tessin</source>
        <extracomment>Name of the canton with the code TI.</extracomment>
        <translation>Ticino</translation>
    </message>
    <message id="UR">
        <source>Uri</source>
        <extracomment>Name of the canton with the code UR.</extracomment>
        <translation>Uri</translation>
    </message>
    <message id="VD">
        <source>Waadt</source>
        <extracomment>Name of the canton with the code VD.</extracomment>
        <translation>Vaud</translation>
    </message>
    <message id="VS">
        <source>Wallis</source>
        <extracomment>Name of the canton with the code VS.</extracomment>
        <translation>Vallese</translation>
    </message>
    <message id="ZG">
        <source>Zug</source>
        <extracomment>Name of the canton with the code ZG.</extracomment>
        <translation>Zugo</translation>
    </message>
    <message id="ZH">
        <source>Zürich</source>
        <extracomment>Name of the canton with the code ZH.</extracomment>
        <translation>Zurigo</translation>
    </message>
    <message id="FL">
        <source>Liechtenstein</source>
        <extracomment>Name of the canton with the code FL.</extracomment>
        <translation>Liechtenstein</translation>
    </message>
    <message id="Steuerjahr">
        <source>Steuerjahr</source>
        <extracomment>Caption of a year row, followed by the year: &quot;Steuerjahr 2025&quot;.</extracomment>
        <translation>Periodo fiscale</translation>
    </message>
    <message id="Steuererklärung">
        <source>Steuererklärung</source>
        <extracomment>Title of the selection window, followed by the year and the kind of persons: &quot;Steuererklärung 2025 für natürliche Personen&quot;.</extracomment>
        <translation>Dichiarazione d&apos;mposta</translation>
    </message>
    <message id="ausfuehren">
        <source>{kuvero} ausführen</source>
        <extracomment>Tooltip of a canton whose program is installed. {kuvero}: &quot;Kuvero&quot;, the canton&apos;s name, the year and the kind of persons.</extracomment>
        <translation>Lanciare {kuvero}</translation>
    </message>
    <message id="herunterladen">
        <source>{kuvero} herunterladen und installieren</source>
        <extracomment>Tooltip of a canton whose program can be downloaded. {kuvero}: &quot;Kuvero&quot;, the canton&apos;s name, the year and the kind of persons.</extracomment>
        <translation>Scaricare e installare {kuvero}</translation>
    </message>
    <message id="Webupdate Start1">
        <source>Kuvero wird jetzt geschlossen, um mit der Aktualisierung zu beginnen.</source>
        <extracomment>First paragraph of the question before the web update.</extracomment>
        <translation>Kuvero ora sarà chiuso per iniziare il processo d&apos;aggiornamento.</translation>
    </message>
    <message id="Webupdate Start2">
        <source>Falls Sie Kuvero im Netzwerk verwenden, stellen Sie bitte sicher, dass keine weiteren Benutzer aktiv sind. </source>
        <extracomment>Second paragraph of the question before the web update; the trailing blank belongs to the text.</extracomment>
        <translation>Se usate il programma in una rete, assicurisi prego che tutte le altre sessioni attive sono fermate prima di continuare. </translation>
    </message>
    <message id="btnAbbrechen">
        <source>&amp;Abbrechen</source>
        <extracomment>Caption of a cancel button; kept for the other programs of the family, the program itself takes it from the catalogue.</extracomment>
        <translation>&amp;Esci</translation>
    </message>
    <message id="NotAvailable">
        <source>1</source>
        <extracomment>The language&apos;s number; kept for the other programs of the family.</extracomment>
        <translation>3</translation>
    </message>
    <message id="keineVerbindung">
        <source>Die Verbindung zum Download Server kann nicht hergestellt werden.</source>
        <extracomment>Message when the download servers cannot be reached.</extracomment>
        <translation>La connessione al nostro server di download non può essere stabilita. Grazie per verificare la Sua connessione a Internet.</translation>
    </message>
    <message id="nichtmoeglich">
        <source>Fehler beim Herunterladen</source>
        <extracomment>Title of the download messages. The French text ends with a no-break space.</extracomment>
        <translation>Errore durante il download</translation>
    </message>
    <message id="defnochnichtvorhanden">
        <source>Die definitiven Formulare für {KT} sind derzeit noch nicht verfügbar. Bitte versuchen Sie es später nochmals.</source>
        <extracomment>Message when the definitive forms are not ready on the server. {KT}: the canton&apos;s name and the kind of persons.</extracomment>
        <translation>I moduli definitivi per {KT} non sono ancora disponibili. Si prega di riprovare più tardi.</translation>
    </message>
    <message id="mnuBEnat">
        <source>Natürliche Personen</source>
        <extracomment>The kind of persons, inserted into the message &quot;defnochnichtvorhanden&quot;.</extracomment>
        <translation>Persone fisiche</translation>
    </message>
    <message id="defnochnichtvorhandentitel">
        <source>Update Manager</source>
        <extracomment>Title of the message &quot;defnochnichtvorhanden&quot;.</extracomment>
        <translation>Update Manager</translation>
    </message>
    <message id="abfrageNachDefFormular">
        <source>Das installierte Modul enthält nur den unterjährigen Formularsatz. Möchten Sie prüfen ob die definitiven Formulare online verfügbar sind?</source>
        <extracomment>Question whether to look for the definitive forms online, when only the provisional forms are installed.</extracomment>
        <translation>La versione installata contiene solo i moduli per gli dichiarazioni inferiore ad un anno. Vuole verificare se i moduli definitivi sono disponibili on-line?</translation>
    </message>
    <message id="abfrageNachDefFormularTitel">
        <source>Update Manager</source>
        <extracomment>Title of the question &quot;abfrageNachDefFormular&quot;.</extracomment>
        <translation>Update Manager</translation>
    </message>
    <message id="Datenmigration">
        <source>Möchten Sie die Datenmigration von abx-tax.pro in Kuvero durchführen?</source>
        <extracomment>Question whether to migrate the data of abx-tax.pro.</extracomment>
        <translation>Vuole avviare la migrazione dei dati da abx-tax.pro in Kuvero?</translation>
    </message>
    <message id="Datenmigrationabgeschlossen">
        <source>Die Datenmigration von abx-tax.pro in Kuvero wurde erfolgreich abgeschlossen.</source>
        <extracomment>Message when the migration from abx-tax.pro has ended without errors.</extracomment>
        <translation>La migrazione dei dati da abx-tax.pro in Kuvero è stata completata con successo.</translation>
    </message>
    <message id="DatenmigrationFehler">
        <source>Bei der Datenmigration von abx-tax.pro in Kuvero sind Fehler aufgetreten. Möchten Sie das Fehlerprotokoll einsehen?</source>
        <extracomment>Question after a migration with errors whether to open the error log.</extracomment>
        <translation>Durante la migrazione dei dati da abx-tax.pro in Kuvero si sono verificati degli errori. Vuole consultare il protocollo degli errori?</translation>
    </message>
    <message id="Virtualisierung">
        <source>Kuvero hat festgestellt, dass die Datenbanken vom Betriebsystem virtualisiert wurden, <byte value="xd"/>da die Datenbanken an einem Ort ohne ausreichende Berechtigungen installiert wurden.<byte value="xd"/>Das Problem wurde nun automatisch behoben.<byte value="xd"/><byte value="xd"/>Um den Vorgang abzuschliessen, benötigt Kuvero eine Administrationsberechtigungen.</source>
        <extracomment>Notice after the databases have been moved out of the place the system redirected them to. Four lines separated by a bare carriage return, with an empty line before the last.</extracomment>
        <translation>Kuvero ha trovato che i database sono stati virtualizzati dal sistema operativo, perché il <byte value="xd"/>percorso del database si riferisce alla directory in cui non ci sono privilegi sufficienti.<byte value="xd"/>Il problema ora è risolto automaticamente.<byte value="xd"/><byte value="xd"/>Per completare il processo,  Kuvero richiede l&apos;autorizzazione amministrativa.</translation>
    </message>
    <message id="check.database.unreadable">
        <source>%1 kann nicht gelesen werden (Besitzer %2, Rechte %3)</source>
        <extracomment>%1: the path of the database; %2: its owner; %3: its permissions in octal (0600).</extracomment>
        <translation>%1 non può essere letta (proprietario %2, diritti %3)</translation>
    </message>
    <message id="check.database.busy">
        <source>%1 wird von einem anderen Programm gesperrt: %2</source>
        <extracomment>%1: the path of the database; %2: what the database engine says.</extracomment>
        <translation>%1 è bloccata da un altro programma: %2</translation>
    </message>
    <message id="check.database.error">
        <source>%1 kann nicht geöffnet werden: %2</source>
        <extracomment>%1: the path of the database; %2: what the database engine says.</extracomment>
        <translation>%1 non può essere aperta: %2</translation>
    </message>
    <message id="check.advice.database.unreadable">
        <source>dem Benutzer Lese- und Schreibrecht auf die Datei geben (chown, chmod); die Datei ist nicht beschädigt, und der Programmstart ändert daran nichts</source>
        <extracomment>chown and chmod are commands and stay as they are.</extracomment>
        <translation>concedere all&apos;utente il diritto di lettura e scrittura sul file (chown, chmod); il file non è danneggiato, e avviare il programma non cambia nulla</translation>
    </message>
    <message id="check.advice.database.busy">
        <source>das andere Programm beenden (auch auf anderen Arbeitsplätzen, etwa ein Kantonsprogramm) und die Prüfung wiederholen; die Datei ist deswegen nicht beschädigt</source>
        <translation>chiudere l&apos;altro programma (anche su altre postazioni, p. es. un programma cantonale) e ripetere la verifica; il file non è per questo danneggiato</translation>
    </message>
    <message id="check.advice.database.error">
        <source>Datenträger oder Verbindung zum Dateiserver prüfen und die Prüfung wiederholen</source>
        <translation>verificare il supporto dati o la connessione al file server e ripetere la verifica</translation>
    </message>
    <message id="check.servers.notasked">
        <source>Nicht gefragte Download-Server</source>
        <extracomment>Subject: the download servers the check had no time left to ask.</extracomment>
        <translation>Server di download non interrogati</translation>
    </message>
    <message id="check.servers.notasked.detail">
        <source>die Zeit für alle Server (%1 s) ist um; nicht gefragt: %2</source>
        <extracomment>%1: the time for all servers, in seconds; %2: the servers not asked.</extracomment>
        <translation>il tempo per tutti i server (%1 s) è scaduto; non interrogati: %2</translation>
    </message>
    <message id="check.advice.servers.notasked">
        <source>Serverliste prüfen: Einträge, die nicht antworten, verzögern jede Download-Anfrage</source>
        <translation>verificare l&apos;elenco dei server: le voci che non rispondono ritardano ogni richiesta di download</translation>
    </message>
    <message id="check.origin">
        <source>Einstellung %1</source>
        <extracomment>Subject; %1: the name of a value the Windows setups write (ProgramPath, Pfad_N, ...).</extracomment>
        <translation>Impostazione %1</translation>
    </message>
    <message id="check.origin.ours">
        <source>aus den Maschineneinstellungen: %1</source>
        <extracomment>%1: the value as used.</extracomment>
        <translation>dalle impostazioni del computer: %1</translation>
    </message>
    <message id="check.origin.both">
        <source>aus den Maschineneinstellungen: %1 (die Wine-Registry, %2, hat %3; nicht verwendet)</source>
        <extracomment>%1: the value as used; %2: the registry view (&quot;view.32&quot;, &quot;view.64&quot;); %3: the value as Wine&apos;s registry holds it.</extracomment>
        <translation>dalle impostazioni del computer: %1 (il registro di Wine, %2, contiene %3; non usato)</translation>
    </message>
    <message id="check.origin.wine">
        <source>aus der Wine-Registry (%2): %1</source>
        <extracomment>%1: the value as used; %2: the registry view (&quot;view.32&quot;, &quot;view.64&quot;).</extracomment>
        <translation>dal registro di Wine (%2): %1</translation>
    </message>
    <message id="check.origin.wine.path">
        <source>aus der Wine-Registry (%2): %3, das ist %1</source>
        <extracomment>%1: the value as used (a Linux path); %2: the registry view (&quot;view.32&quot;, &quot;view.64&quot;); %3: the value as Wine&apos;s registry holds it (a Windows path).</extracomment>
        <translation>dal registro di Wine (%2): %3, cioè %1</translation>
    </message>
    <message id="check.origin.unusable">
        <source>in der Wine-Registry (%1): %2 benennt keinen Ordner in Wine (nicht verwendet)</source>
        <extracomment>%1: the registry view (&quot;view.32&quot;, &quot;view.64&quot;); %2: the value as Wine&apos;s registry holds it.</extracomment>
        <translation>nel registro di Wine (%1): %2 non indica alcuna cartella di Wine (non usato)</translation>
    </message>
    <message id="check.advice.origin.unusable">
        <source>den Wert in den Maschineneinstellungen eintragen oder das Windows-Setup wiederholen</source>
        <translation>impostare il valore nelle impostazioni del computer o ripetere l&apos;installazione Windows</translation>
    </message>
    <message id="check.leftout">
        <source>Einstellungen für die Windows-Programme</source>
        <extracomment>Subject of the item that names the settings not written into Wine&apos;s registry.</extracomment>
        <translation>Impostazioni per i programmi Windows</translation>
    </message>
    <message id="check.leftout.values">
        <source>nicht in die Wine-Registry übernommen (ein Name, den die Registry ablehnt, mehr als 4096 Byte oder mehr als 1000 Werte): %1</source>
        <extracomment>%1: the values left out, each with its root, key and name, separated by commas.</extracomment>
        <translation>non riprese nel registro di Wine (un nome che il registro rifiuta, più di 4096 byte o più di 1000 valori): %1</translation>
    </message>
    <message id="check.advice.leftout">
        <source>die Werte in den Einstellungsdateien berichtigen oder löschen</source>
        <translation>correggere o eliminare i valori nei file delle impostazioni</translation>
    </message>
    <message id="check.view.32">
        <source>32 Bit</source>
        <extracomment>The 32-bit view of Wine&apos;s registry, inserted into the origin texts.</extracomment>
        <translation>32 bit</translation>
    </message>
    <message id="check.view.64">
        <source>64 Bit</source>
        <extracomment>The 64-bit view of Wine&apos;s registry, inserted into the origin texts.</extracomment>
        <translation>64 bit</translation>
    </message>
    <message id="check.run.usage">
        <source>--run-windows braucht eine Windows-Programmdatei, z. B. --run-windows ~/Downloads/Setup.exe</source>
        <extracomment>kuvero-start --run-windows without a program; --run-windows is the option and stays as it is.</extracomment>
        <translation>--run-windows richiede un file di programma Windows, p. es. --run-windows ~/Downloads/Setup.exe</translation>
    </message>
    <message id="check.run.notwindows">
        <source>%1 ist kein Windows-Programm.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file.</extracomment>
        <translation>%1 non è un programma Windows.</translation>
    </message>
    <message id="check.run.ended">
        <source>%1 endete mit dem Code %2.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file; %2: its exit code.</extracomment>
        <translation>%1 è terminato con il codice %2.</translation>
    </message>
    <message id="check.run.unnameable">
        <source>%1 wird nicht gestartet: Ein Windows-Programm kann eine Datei mit &quot; oder \ im Namen nicht benennen. Benennen Sie die Datei um.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file, whose name holds a quote or a backslash.</extracomment>
        <translation>%1 non viene avviato: un programma Windows non può nominare un file con &quot; o \ nel nome. Rinominate il file.</translation>
    </message>
    <message id="check.run.crashed">
        <source>%1 ist abgestürzt (Ausnahme %2).</source>
        <extracomment>kuvero-start --run-windows; %1: the program file; %2: the exception code.</extracomment>
        <translation>%1 si è interrotto in modo anomalo (eccezione %2).</translation>
    </message>
    <message id="start.commandLineTooLong">
        <source>Die Befehlszeile für %1 ist %2 Zeichen lang; ein Windows-Programm erhält höchstens 32766 Zeichen.</source>
        <extracomment>A Windows program&apos;s command line is too long. %1: the program; %2: the length of the command line.</extracomment>
        <translation>La riga di comando per %1 è lunga %2 caratteri; un programma Windows ne riceve al massimo 32766.</translation>
    </message>
    <message id="download.notFound">
        <source>Die Datei %1 ist auf dem Server %2 nicht vorhanden. Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>Download failure: the server has no such file (404). %1: file name, %2: host.</extracomment>
        <translation>Il file %1 non esiste sul server %2. Riprovi più tardi; se l&apos;errore persiste, si rivolga al supporto.</translation>
    </message>
    <message id="download.serverError">
        <source>Der Server %2 hat die Datei %1 nicht geliefert (HTTP-Status %3). Bitte versuchen Sie es später nochmals.</source>
        <extracomment>Download failure: another HTTP status. %1: file name, %2: host, %3: the status.</extracomment>
        <translation>Il server %2 non ha fornito il file %1 (stato HTTP %3). Riprovi più tardi.</translation>
    </message>
    <message id="download.certificate">
        <source>Die Verbindung zu %2 wurde abgelehnt, weil dem Zertifikat des Servers nicht vertraut wird; von %1 wurde nichts heruntergeladen. Prüfen Sie Datum und Uhrzeit dieses Computers; besteht der Fehler weiter, wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Download failure: the server&apos;s certificate is not trusted. %1: file, %2: host.</extracomment>
        <translation>La connessione a %2 è stata rifiutata perché il certificato del server non è affidabile; nulla di %1 è stato scaricato. Verifichi data e ora di questo computer; se l&apos;errore persiste, si rivolga al suo amministratore.</translation>
    </message>
    <message id="download.noConnection">
        <source>Die Verbindung zu %2 ist abgebrochen. Was von %1 schon heruntergeladen ist, bleibt erhalten: der nächste Versuch setzt dort fort.</source>
        <extracomment>Download failure: no connection, or lost. %1: file name, %2: host.</extracomment>
        <translation>La connessione a %2 si è interrotta. Quanto già scaricato di %1 viene conservato: il prossimo tentativo riprenderà da lì.</translation>
    </message>
    <message id="download.stalled">
        <source>Von %2 ist seit %3 Sekunden nichts mehr angekommen. Was von %1 schon heruntergeladen ist, bleibt erhalten: der nächste Versuch setzt dort fort.</source>
        <extracomment>Download failure: no byte for a while. %1: file, %2: host, %3: seconds.</extracomment>
        <translation>Da %3 secondi non arriva più nulla da %2. Quanto già scaricato di %1 viene conservato: il prossimo tentativo riprenderà da lì.</translation>
    </message>
    <message id="download.shortReply">
        <source>%2 hat die Verbindung beendet, bevor %1 vollständig war. Was schon angekommen ist, bleibt erhalten: der nächste Versuch setzt dort fort.</source>
        <extracomment>Download failure: the reply ended before its announced length. %1: file, %2: host.</extracomment>
        <translation>%2 ha chiuso la connessione prima che %1 fosse completo. Quanto già arrivato viene conservato: il prossimo tentativo riprenderà da lì.</translation>
    </message>
    <message id="download.diskFull">
        <source>Im Ordner %2 ist nicht genug Platz für %1. Geben Sie Platz frei und versuchen Sie es nochmals.</source>
        <extracomment>Download failure: no room on the disk. %1: file name, %2: the folder.</extracomment>
        <translation>Nella cartella %2 non c&apos;è abbastanza spazio per %1. Liberi spazio e riprovi.</translation>
    </message>
    <message id="download.tooLarge">
        <source>%1 ist grösser als die Obergrenze für Downloads (%2). Ihr Administrator kann sie erhöhen; oder laden Sie die Datei im Browser herunter.</source>
        <extracomment>Download failure: above the size ceiling. %1: file name, %2: the ceiling.</extracomment>
        <translation>%1 supera la dimensione massima dei download (%2). Il suo amministratore può aumentarla; oppure scarichi il file nel browser.</translation>
    </message>
    <message id="download.notSetup">
        <source>%1 von %2 ist kein Windows-Setup und wurde verworfen. Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>Download failure: the file is not a Windows setup. %1: file name, %2: host.</extracomment>
        <translation>%1 da %2 non è un programma di installazione Windows ed è stato scartato. Riprovi più tardi; se l&apos;errore persiste, si rivolga al supporto.</translation>
    </message>
    <message id="download.redirectRefused">
        <source>%2 hat den Download von %1 an eine Adresse weitergeleitet, die nicht sicher ist (kein https), oder zu oft weitergeleitet; es wurde nichts heruntergeladen. Bitte wenden Sie sich an den Support.</source>
        <extracomment>Download failure: the server redirected to an address without https, or too often. %1: file name, %2: host.</extracomment>
        <translation>%2 ha reindirizzato il download di %1 a un indirizzo non sicuro (senza https), o lo ha reindirizzato troppe volte; non è stato scaricato nulla. Si rivolga al supporto.</translation>
    </message>
    <message id="download.folderUnusable">
        <source>Der Ordner %2 kann nicht angelegt oder beschrieben werden; %1 wurde nicht heruntergeladen. Prüfen Sie die Rechte des Ordners, oder wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Download failure: the download folder cannot be made or written. %1: file name, %2: the folder.</extracomment>
        <translation>La cartella %2 non può essere creata o scritta; %1 non è stato scaricato. Verifichi i diritti della cartella, o si rivolga al suo amministratore.</translation>
    </message>
    <message id="download.notRenamed">
        <source>%1 ist vollständig heruntergeladen, kann im Ordner %2 aber nicht unter seinem Namen abgelegt werden. Die Datei bleibt erhalten: der nächste Versuch setzt dort fort. Besteht der Fehler weiter, wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Download failure: complete, but the file could not take its name. %1: file name, %2: the folder.</extracomment>
        <translation>%1 è stato scaricato completamente, ma non può essere salvato con il suo nome nella cartella %2. Il file viene conservato: il prossimo tentativo riprenderà da lì. Se l&apos;errore persiste, si rivolga al suo amministratore.</translation>
    </message>
    <message id="download.confirm">
        <source>%1 (%2) von %3 ist heruntergeladen.<byte value="xd"/>
<byte value="xd"/>
Jetzt installieren? Das Setup läuft unter Wine und stellt seine eigenen Fragen.</source>
        <extracomment>Question before a downloaded setup runs. %1: file name, %2: its size, %3: the host.</extracomment>
        <translation>%1 (%2) da %3 è stato scaricato.<byte value="xd"/>
<byte value="xd"/>
Installare ora? Il programma di installazione viene eseguito con Wine e pone le proprie domande.</translation>
    </message>
    <message id="install.title">
        <source>Installation</source>
        <extracomment>Title of the messages about a canton program&apos;s installation.</extracomment>
        <translation>Installazione</translation>
    </message>
    <message id="install.notStarted">
        <source>Das Setup %1 konnte nicht gestartet werden.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <extracomment>The downloaded setup could not be started. %1: file, %2: why.</extracomment>
        <translation>Non è stato possibile avviare il programma di installazione %1.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message id="install.underWay">
        <source>%1 wird installiert …</source>
        <extracomment>A note in the selection window while a canton program&apos;s setup runs. %1: canton and year.</extracomment>
        <translation>Installazione di %1 in corso …</translation>
    </message>
    <message id="install.startNow">
        <source>Das Programm für %1 ist installiert. Möchten Sie es jetzt starten?</source>
        <extracomment>Question once a canton program is installed. %1: canton and year.</extracomment>
        <translation>Il programma per %1 è installato. Vuole avviarlo ora?</translation>
    </message>
    <message id="install.crashed">
        <source>Das Setup %1 ist abgestürzt (Ausnahme %2); das Programm wurde nicht installiert. Die heruntergeladene Datei bleibt erhalten: versuchen Sie es nochmals, oder wenden Sie sich an den Support.</source>
        <extracomment>The setup crashed. %1: file name, %2: the exception code (0xC0000005).</extracomment>
        <translation>Il programma di installazione %1 si è interrotto in modo anomalo (eccezione %2); il programma non è stato installato. Il file scaricato viene conservato: riprovi o si rivolga al supporto.</translation>
    </message>
    <message id="install.notInstalled">
        <source>Das Setup %1 ist beendet, ohne das Programm für %2 zu installieren. Die heruntergeladene Datei bleibt erhalten: versuchen Sie es nochmals, oder wenden Sie sich an den Support.</source>
        <extracomment>The setup ended without installing the program. %1: file name, %2: canton and year.</extracomment>
        <translation>Il programma di installazione %1 è terminato senza installare il programma per %2. Il file scaricato viene conservato: riprovi o si rivolga al supporto.</translation>
    </message>
    <message id="wine.preparing">
        <source>Wine wird für den ersten Start eines Windows-Programms eingerichtet …</source>
        <extracomment>A note in the selection window while a click waits for Wine&apos;s first set-up.</extracomment>
        <translation>Wine viene preparato per il primo avvio di un programma Windows …</translation>
    </message>
    <message id="download.title">
        <source>%1 herunterladen</source>
        <extracomment>Title of the download&apos;s progress dialog. %1: the canton&apos;s name.</extracomment>
        <translation>Scaricare %1</translation>
    </message>
    <message id="download.what">
        <source>Das Programm für %1 wird heruntergeladen: %2</source>
        <extracomment>The first line of the download&apos;s progress dialog. %1: the canton, %2: the file&apos;s name.</extracomment>
        <translation>Il programma per %1 viene scaricato: %2</translation>
    </message>
    <message id="download.progress">
        <source>Fortschritt des Downloads</source>
        <extracomment>Accessible name of the progress bar of a download.</extracomment>
        <translation>Avanzamento del download</translation>
    </message>
    <message id="download.inBrowser">
        <source>Im &amp;Browser herunterladen</source>
        <extracomment>Button of the download&apos;s progress dialog: stop here and download in the browser; &amp; marks the access key.</extracomment>
        <translation>Scaricare nel &amp;browser</translation>
    </message>
    <message id="download.cancel">
        <source>&amp;Abbrechen</source>
        <extracomment>Button of the download&apos;s progress dialog; &amp; marks the access key.</extracomment>
        <translation>&amp;Annulla</translation>
    </message>
    <message id="download.bytes">
        <source>%1 von %2</source>
        <extracomment>Bytes of a download. %1: received, %2: the total.</extracomment>
        <translation>%1 di %2</translation>
    </message>
    <message id="download.rate">
        <source>%1, noch %2</source>
        <extracomment>The rate and the time left of a download. %1: the rate, %2: the time left (m:ss).</extracomment>
        <translation>%1, ancora %2</translation>
    </message>
    <message id="catalogue.msgGesperrt">
        <source>Kuvero ist zurzeit gesperrt. Bitte versuchen Sie es später nochmals oder wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Message when the program is locked for every user.</extracomment>
        <translation>Kuvero è attualmente bloccato. Riprovi più tardi o si rivolga al Suo amministratore.</translation>
    </message>
    <message id="catalogue.Meldung nicht mehr anzeigen">
        <source>Meldung nicht mehr anzeigen</source>
        <extracomment>Caption of the message dialog&apos;s check box with which the user switches the message off.</extracomment>
        <translation>Non mostrare più questo messaggio</translation>
    </message>
    <message id="catalogue.btnAbbrechen">
        <source>Abbrechen</source>
        <extracomment>Caption of the Cancel button of the message dialog, the login and the password dialog.</extracomment>
        <translation>Annulla</translation>
    </message>
    <message id="catalogue.btnAbbruch">
        <source>Abbrechen</source>
        <extracomment>Caption of the Abort button of the message dialog.</extracomment>
        <translation>Interrompi</translation>
    </message>
    <message id="catalogue.btnWiederholen">
        <source>Wiederholen</source>
        <extracomment>Caption of the Retry button of the message dialog.</extracomment>
        <translation>Riprova</translation>
    </message>
    <message id="catalogue.btnIgnorieren">
        <source>Ignorieren</source>
        <extracomment>Caption of the Ignore button of the message dialog.</extracomment>
        <translation>Ignora</translation>
    </message>
    <message id="catalogue.btnJa">
        <source>Ja</source>
        <extracomment>Caption of the Yes button of the message dialog.</extracomment>
        <translation>Sì</translation>
    </message>
    <message id="catalogue.btnNein">
        <source>Nein</source>
        <extracomment>Caption of the No button of the message dialog.</extracomment>
        <translation>No</translation>
    </message>
    <message id="catalogue.btnJaAlle">
        <source>Ja, alle</source>
        <extracomment>Caption of the Yes-to-all button of the message dialog.</extracomment>
        <translation>Sì a tutti</translation>
    </message>
    <message id="catalogue.btnNeinAlle">
        <source>Nein, keine</source>
        <extracomment>Caption of the No-to-all button of the message dialog.</extracomment>
        <translation>No a tutti</translation>
    </message>
    <message id="catalogue.btnSendeBericht">
        <source>Bericht senden</source>
        <extracomment>Caption of the Send-report button of the message dialog.</extracomment>
        <translation>Invia rapporto</translation>
    </message>
    <message id="catalogue.msgReperatur">
        <source>Die Datenbank ist beschädigt und konnte nicht repariert werden. Kuvero wird beendet.</source>
        <extracomment>Message when a damaged database could not be repaired; the path of the database follows.</extracomment>
        <translation>La banca dati è danneggiata e non è stato possibile ripararla. Kuvero viene chiuso.</translation>
    </message>
    <message id="catalogue.Login">
        <source>Anmeldung</source>
        <extracomment>Title of the login dialog.</extracomment>
        <translation>Accesso</translation>
    </message>
    <message id="catalogue.Benutzername">
        <source>Benutzername</source>
        <extracomment>Label of the user name field of the login dialog.</extracomment>
        <translation>Nome utente</translation>
    </message>
    <message id="catalogue.Passwort">
        <source>Passwort</source>
        <extracomment>Label of the password field of the login dialog.</extracomment>
        <translation>Password</translation>
    </message>
    <message id="catalogue.Altes Passwort">
        <source>Altes Passwort</source>
        <extracomment>Label of the old password in the password dialog.</extracomment>
        <translation>Vecchia password</translation>
    </message>
    <message id="catalogue.Neues Passwort">
        <source>Neues Passwort</source>
        <extracomment>Title of the password dialog when a new password is set.</extracomment>
        <translation>Nuova password</translation>
    </message>
    <message id="catalogue.Sie haben nicht das richtige Password eingegeben!">
        <source>Sie haben nicht das richtige Passwort eingegeben!</source>
        <extracomment>Login message after a wrong password; the number of attempts left follows.</extracomment>
        <translation>La password inserita non è corretta!</translation>
    </message>
    <message id="catalogue.Anzahl der verbleibenden Versuche:">
        <source>Anzahl der verbleibenden Versuche:</source>
        <extracomment>Followed by the number of login attempts left.</extracomment>
        <translation>Tentativi rimanenti:</translation>
    </message>
    <message id="catalogue.Sie müssen einen Benutzernamen eingeben">
        <source>Sie müssen einen Benutzernamen eingeben</source>
        <extracomment>Login message when no user name was typed.</extracomment>
        <translation>Deve inserire un nome utente</translation>
    </message>
    <message id="catalogue.Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen">
        <source>Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen</source>
        <extracomment>Message when a new password is shorter than 6 characters.</extracomment>
        <translation>Sono ammesse solo password di almeno 6 caratteri</translation>
    </message>
    <message id="catalogue.Sie müssen Ihr Kennwort ändern">
        <source>Sie müssen Ihr Kennwort ändern</source>
        <extracomment>Login message when the account must set a new password.</extracomment>
        <translation>Deve cambiare la Sua password</translation>
    </message>
    <message id="catalogue.Es gibt keinen Benutzer mit dem Namen">
        <source>Es gibt keinen Benutzer mit dem Namen</source>
        <extracomment>Login message for an unknown user; the name follows.</extracomment>
        <translation>Non esiste nessun utente con il nome</translation>
    </message>
    <message id="catalogue.Das Benutzerkonto wurde deaktiviert.">
        <source>Das Benutzerkonto wurde deaktiviert.</source>
        <extracomment>Login message for a deactivated account.</extracomment>
        <translation>L&apos;account utente è stato disattivato.</translation>
    </message>
    <message id="catalogue.Das Benutzerkonto wurde gesperrt.">
        <source>Das Benutzerkonto wurde gesperrt.</source>
        <extracomment>Login message for a locked account.</extracomment>
        <translation>L&apos;account utente è stato bloccato.</translation>
    </message>
    <message id="catalogue.Falsches Passwort">
        <source>Falsches Passwort</source>
        <extracomment>Message when the password confirmation does not match.</extracomment>
        <translation>Password errata</translation>
    </message>
    <message id="catalogue.Passwort bestätigen">
        <source>Passwort bestätigen</source>
        <extracomment>Title of the password confirmation dialog.</extracomment>
        <translation>Conferma password</translation>
    </message>
    <message id="catalogue.Passwort erneut eingeben">
        <source>Passwort erneut eingeben</source>
        <extracomment>Label of the password confirmation dialog&apos;s field.</extracomment>
        <translation>Reinserire la password</translation>
    </message>
    <message id="catalogue.AchtungPasswort!">
        <source>Achtung: Merken Sie sich Ihr Passwort gut. Ohne Passwort können Sie sich nicht mehr bei Kuvero anmelden, und auch der Support kann es nicht wiederherstellen.</source>
        <extracomment>Warning of the password dialog about letter case.</extracomment>
        <translation>Attenzione: memorizzi bene la Sua password. Senza di essa non potrà più accedere a Kuvero e nemmeno l&apos;assistenza potrà recuperarla.</translation>
    </message>
    <message id="catalogue.Datei nicht gefunden">
        <source>Datei nicht gefunden</source>
        <extracomment>Message when a program file is missing; its path follows.</extracomment>
        <translation>File non trovato</translation>
    </message>
    <message id="catalogue.NotAvailable">
        <source>nicht verfügbar</source>
        <extracomment>Shown in place of a program version that cannot be read.</extracomment>
        <translation>non disponibile</translation>
    </message>
    <message id="download.persecond">
        <source>%1/s</source>
        <extracomment>The rate of a download. %1: the bytes a second (&quot;1,2 MB&quot;).</extracomment>
        <translation>%1/s</translation>
    </message>
    <message id="cli.install.year">
        <source>%1: invalid tax year &apos;%3&apos;
%2Try &apos;%1 --help&apos; for more information.
</source>
        <extracomment>--year with a value that is no tax year. %1: the program&apos;s name; %2: the first line of --help (&quot;cli.usage&quot;); %3: the value. Shipped in English in every language.</extracomment>
        <translation>%1: invalid tax year &apos;%3&apos;
%2Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message id="cli.install.alone">
        <source>%1: --year and --mode go with --install
%2Try &apos;%1 --help&apos; for more information.
</source>
        <extracomment>--year or --mode without --install (--year also goes with --check). %1, %2 as in &quot;cli.install.year&quot;. Shipped in English in every language.</extracomment>
        <translation>%1: --year and --mode go with --install
%2Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message id="cli.install.mode">
        <source>%1: invalid mode &apos;%3&apos; (N or J)
%2Try &apos;%1 --help&apos; for more information.
</source>
        <extracomment>--mode with another value than N or J. %1, %2, %3 as in &quot;cli.install.year&quot;. Shipped in English in every language.</extracomment>
        <translation>%1: invalid mode &apos;%3&apos; (N or J)
%2Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message id="cli.install.canton">
        <source>%1: --install needs a canton (such as ZH) or all
%2Try &apos;%1 --help&apos; for more information.
</source>
        <extracomment>--install without a canton. %1, %2 as in &quot;cli.install.year&quot;. Shipped in English in every language.</extracomment>
        <translation>%1: --install needs a canton (such as ZH) or all
%2Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message id="cli.install.unknownCanton">
        <source>%1: unknown canton &apos;%3&apos;
%2Try &apos;%1 --help&apos; for more information.
</source>
        <extracomment>--install with a word that names no canton. %1, %2, %3 as in &quot;cli.install.year&quot;. Shipped in English in every language.</extracomment>
        <translation>%1: unknown canton &apos;%3&apos;
%2Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message id="install.step.download">
        <source>%1: %2 wird heruntergeladen</source>
        <extracomment>A step of kuvero-start --install. %1: canton code, %2: file name.</extracomment>
        <translation>%1: download di %2</translation>
    </message>
    <message id="install.step.check">
        <source>%1: Das Setup wird geprüft</source>
        <extracomment>A step of kuvero-start --install. %1: canton code.</extracomment>
        <translation>%1: verifica del programma d&apos;installazione</translation>
    </message>
    <message id="install.step.run">
        <source>%1: Das Setup läuft unter Wine</source>
        <extracomment>A step of kuvero-start --install. %1: canton code.</extracomment>
        <translation>%1: il programma d&apos;installazione è in esecuzione sotto Wine</translation>
    </message>
    <message id="install.result.installed">
        <source>%1: installiert, Version %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: version.</extracomment>
        <translation>%1: installato, versione %2</translation>
    </message>
    <message id="install.result.already">
        <source>%1: schon installiert, Version %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: version.</extracomment>
        <translation>%1: già installato, versione %2</translation>
    </message>
    <message id="install.result.notOffered">
        <source>%1: nicht angeboten: %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: the servers&apos; message.</extracomment>
        <translation>%1: non offerto: %2</translation>
    </message>
    <message id="install.result.failed">
        <source>%1: NICHT installiert: %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: why.</extracomment>
        <translation>%1: NON installato: %2</translation>
    </message>
    <message id="install.notInside">
        <source>Das Setup kann hier nicht installiert werden: Wine fehlt, oder die Adresse %1 ist weder https noch auf diesem Computer.</source>
        <extracomment>kuvero-start --install cannot take a canton&apos;s setup. %1: the download address.</extracomment>
        <translation>Il programma d&apos;installazione non può essere installato qui: manca Wine, oppure l&apos;indirizzo %1 non è né https né su questo computer.</translation>
    </message>
    <message id="install.summary">
        <source>Zusammenfassung %1:</source>
        <extracomment>The heading of the summary of kuvero-start --install. %1: the tax year.</extracomment>
        <translation>Riepilogo %1:</translation>
    </message>
    <message id="install.progress">
        <source>%1  %2%  %3 von %4  %5/s  noch %6</source>
        <extracomment>The progress line of kuvero-start --install on a terminal. %1: file name, %2: percent (a number, or ?), %3: bytes received, %4: the file&apos;s size, %5: bytes per second (a size), %6: time left (m:ss).</extracomment>
        <translation>%1  %2%  %3 di %4  %5/s  ancora %6</translation>
    </message>
    <message id="install.refused">
        <source>Das Setup %1 wurde bei der Prüfung abgelehnt und nicht ausgeführt (%2). Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>The downloaded setup failed the check before it runs. %1: file name, %2: why.</extracomment>
        <translation>Il programma d&apos;installazione %1 è stato rifiutato durante la verifica e non è stato eseguito (%2). Riprovi più tardi; se l&apos;errore persiste, si rivolga al supporto.</translation>
    </message>
    <message id="install.step.shareWait">
        <source>%1: Ein anderer Arbeitsplatz lädt das Setup in die Ablage, bitte warten</source>
        <extracomment>A step of kuvero-start --install. %1: canton code.</extracomment>
        <translation>%1: un’altra postazione sta scaricando il programma d&apos;installazione nella condivisione, attendere</translation>
    </message>
    <message id="install.step.shareCopy">
        <source>%1: %2 wird aus der Ablage kopiert</source>
        <extracomment>A step of kuvero-start --install. %1: canton code, %2: file name.</extracomment>
        <translation>%1: copia di %2 dalla condivisione</translation>
    </message>
    <message id="install.shareWait">
        <source>Ein anderer Arbeitsplatz lädt das Setup für %1 herunter …</source>
        <extracomment>A note in the selection window while another workstation downloads the setup into the office&apos;s share. %1: canton and year.</extracomment>
        <translation>Un’altra postazione sta scaricando il programma d&apos;installazione per %1 …</translation>
    </message>
    <message id="check.run.broken">
        <source>%1 wird nicht gestartet: Die Datei ist nach dem Signieren verändert worden, oder ihre Signatur ist ungültig.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file, changed after it was signed or with a signature that fails.</extracomment>
        <translation>%1 non viene avviato: il file è stato modificato dopo la firma, oppure la sua firma non è valida.</translation>
    </message>
    <message id="check.run.refused">
        <source>%1 wird nicht gestartet: Sein Herausgeber ist nicht bestätigt, und auf diesem Computer laufen nur Setups bestätigter Herausgeber.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file, whose publisher is not confirmed where the administrator allows only confirmed ones.</extracomment>
        <translation>%1 non viene avviato: il suo editore non è confermato, e su questo computer vengono eseguiti solo programmi d&apos;installazione di editori confermati.</translation>
    </message>
    <message id="signature.changed">
        <source>%1 hat sich nach der Prüfung seiner Signatur verändert und wurde verworfen; es wurde nichts installiert. Bitte versuchen Sie es nochmals.</source>
        <extracomment>The downloaded setup changed between its check and its start. %1: file name.</extracomment>
        <translation>%1 è stato modificato dopo la verifica della sua firma ed è stato scartato; non è stato installato nulla. Riprovi.</translation>
    </message>
    <message id="signature.warning">
        <source>Warnung: Installieren Sie dieses Setup nur, wenn Sie sicher wissen, woher es stammt.</source>
        <extracomment>The warning under a setup whose publisher is not confirmed.</extracomment>
        <translation>Avvertenza: installi questo programma d&apos;installazione solo se sa con certezza da dove proviene.</translation>
    </message>
    <message id="signature.broken">
        <source>%1 wurde verworfen: Die Datei ist nach dem Signieren verändert worden, oder ihre Signatur ist ungültig. Es wurde nichts installiert. Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>A downloaded setup changed after signing, or whose signature fails. %1: file name.</extracomment>
        <translation>%1 è stato scartato: il file è stato modificato dopo la firma, oppure la sua firma non è valida. Non è stato installato nulla. Riprovi più tardi; se l&apos;errore persiste, si rivolga al supporto.</translation>
    </message>
    <message id="signature.refused">
        <source>%1 wird nicht installiert: Sein Herausgeber ist nicht bestätigt, und auf diesem Computer werden nur Setups bestätigter Herausgeber installiert. Wenden Sie sich an Ihren Administrator.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <extracomment>A setup whose publisher is not confirmed, where the administrator allows only confirmed ones. %1: file name, %2: what is known of its signature (publisher, SHA-256).</extracomment>
        <translation>%1 non viene installato: il suo editore non è confermato, e su questo computer vengono installati solo programmi d&apos;installazione di editori confermati. Si rivolga al suo amministratore.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message id="signature.confirmed">
        <source>Herausgeber: %1 (geprüft)<byte value="xd"/>
SHA-256: %2</source>
        <extracomment>The publisher of a setup whose signature was checked. %1: the publisher (the signer&apos;s organisation), %2: the file&apos;s SHA-256.</extracomment>
        <translation>Editore: %1 (verificato)<byte value="xd"/>
SHA-256: %2</translation>
    </message>
    <message id="signature.untrusted">
        <source>Herausgeber: %1 (nicht bestätigt: Diesem Herausgeber vertraut dieser Computer nicht)<byte value="xd"/>
SHA-256: %2</source>
        <extracomment>A setup signed by somebody this computer does not trust. %1: the signer&apos;s name, %2: the file&apos;s SHA-256.</extracomment>
        <translation>Editore: %1 (non confermato: questo computer non si fida di questo editore)<byte value="xd"/>
SHA-256: %2</translation>
    </message>
    <message id="signature.unsigned">
        <source>Herausgeber: kann nicht geprüft werden (das Setup ist nicht signiert)<byte value="xd"/>
SHA-256: %1</source>
        <extracomment>A setup without a signature. %1: the file&apos;s SHA-256.</extracomment>
        <translation>Editore: non verificabile (il programma d&apos;installazione non è firmato)<byte value="xd"/>
SHA-256: %1</translation>
    </message>
    <message id="signature.mismatch">
        <source>Die Signatur passt nicht zur Datei: Sie ist nach dem Signieren verändert worden.<byte value="xd"/>
SHA-256: %1</source>
        <extracomment>A setup changed after signing, or whose signature fails. %1: the file&apos;s SHA-256.</extracomment>
        <translation>La firma non corrisponde al file: è stato modificato dopo la firma.<byte value="xd"/>
SHA-256: %1</translation>
    </message>
</context>
</TS>
