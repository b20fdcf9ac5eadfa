<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CH" sourcelanguage="de_CH">
<context>
    <name></name>
    <message id="check.advice">
        <source>Abhilfe</source>
        <extracomment>Before what to do about a problem: &quot;subject: detail — Abhilfe: ...&quot;.</extracomment>
        <translation>Que faire</translation>
    </message>
    <message id="check.advice.display.wayland">
        <source>Paket qt6-wayland installieren (apt install qt6-wayland)</source>
        <translation>installer le paquet qt6-wayland (apt install qt6-wayland)</translation>
    </message>
    <message id="check.display">
        <source>Anzeige</source>
        <extracomment>Subject: the display platform the window takes (Wayland, X11).</extracomment>
        <translation>Affichage</translation>
    </message>
    <message id="check.display.chosen">
        <source>%1, gewählt durch QT_QPA_PLATFORM</source>
        <extracomment>%1: the platform&apos;s name as Qt knows it (&quot;wayland&quot;, &quot;xcb&quot;, &quot;offscreen&quot;).</extracomment>
        <translation>%1, choisi par QT_QPA_PLATFORM</translation>
    </message>
    <message id="check.display.none">
        <source>keine (das Fenster kann hier nicht öffnen; die Befehlszeilen-Optionen brauchen keine)</source>
        <translation>aucun (la fenêtre ne peut pas s’ouvrir ici ; les options de la ligne de commande n’en ont pas besoin)</translation>
    </message>
    <message id="check.display.nowayland">
        <source>Wayland-Sitzung ohne Wayland-Unterstützung von Qt und ohne XWayland: das Fenster kann nicht öffnen</source>
        <translation>session Wayland sans la prise en charge Wayland de Qt et sans XWayland : la fenêtre ne peut pas s’ouvrir</translation>
    </message>
    <message id="check.display.wayland">
        <source>Wayland (%1), eigenes Fenster</source>
        <extracomment>%1: the Wayland display (&quot;wayland-0&quot;).</extracomment>
        <translation>Wayland (%1), fenêtre native</translation>
    </message>
    <message id="check.display.x11">
        <source>X11 (%1)</source>
        <extracomment>%1: the X11 display (&quot;:0&quot;).</extracomment>
        <translation>X11 (%1)</translation>
    </message>
    <message id="check.display.xwayland">
        <source>Wayland-Sitzung, das Fenster läuft über XWayland (%1): ein weiterer Start kann es nicht nach vorne holen</source>
        <extracomment>%1: the X11 display of XWayland (&quot;:0&quot;).</extracomment>
        <translation>session Wayland, la fenêtre passe par XWayland (%1) : un nouveau démarrage ne peut pas la ramener au premier plan</translation>
    </message>
    <message id="check.yes">
        <source>ja</source>
        <extracomment>Yes, inserted into other texts of the check (program locked, Wine with 64 and 32 bits).</extracomment>
        <translation>oui</translation>
    </message>
    <message id="check.no">
        <source>nein</source>
        <extracomment>No, inserted into other texts of the check (program locked, Wine with 64 and 32 bits).</extracomment>
        <translation>non</translation>
    </message>
    <message id="check.mode.N">
        <source>natürliche Personen</source>
        <extracomment>The kind of persons, inserted into other texts of the check.</extracomment>
        <translation>personnes physiques</translation>
    </message>
    <message id="check.mode.J">
        <source>juristische Personen</source>
        <extracomment>The kind of persons, inserted into other texts of the check.</extracomment>
        <translation>personnes morales</translation>
    </message>
    <message id="check.settings.machine">
        <source>Maschineneinstellungen</source>
        <extracomment>Subject: the machine&apos;s settings file.</extracomment>
        <translation>Paramètres de la machine</translation>
    </message>
    <message id="check.settings.user">
        <source>Benutzereinstellungen</source>
        <extracomment>Subject: the user&apos;s settings file.</extracomment>
        <translation>Paramètres de l&apos;utilisateur</translation>
    </message>
    <message id="check.file.missing">
        <source>%1 fehlt</source>
        <extracomment>%1: the path of a file.</extracomment>
        <translation>%1 manque</translation>
    </message>
    <message id="check.file.unreadable">
        <source>%1 kann nicht gelesen werden</source>
        <extracomment>%1: the path of a file.</extracomment>
        <translation>%1 ne peut pas être lu</translation>
    </message>
    <message id="check.settings.badlines">
        <source>%1: Zeile(n) %2 können nicht gelesen werden und werden übergangen</source>
        <extracomment>%1: the path of the settings file; %2: the line numbers.</extracomment>
        <translation>%1 : ligne(s) %2 illisible(s), ignorée(s)</translation>
    </message>
    <message id="check.settings.user.new">
        <source>%1 (wird beim ersten Start angelegt)</source>
        <extracomment>%1: the path of the user&apos;s settings file.</extracomment>
        <translation>%1 (sera créé au premier démarrage)</translation>
    </message>
    <message id="check.advice.machine.missing">
        <source>Datei mit Pfad_N, Pfad_J, DB_Pfad_N und DB_Pfad_J anlegen (man kuvero-start)</source>
        <extracomment>Pfad_N, Pfad_J, DB_Pfad_N, DB_Pfad_J are names of settings and stay as they are.</extracomment>
        <translation>créer le fichier avec Pfad_N, Pfad_J, DB_Pfad_N et DB_Pfad_J (man kuvero-start)</translation>
    </message>
    <message id="check.advice.readable">
        <source>Leserecht geben (chmod a+r) oder Besitzer prüfen</source>
        <translation>donner le droit de lecture (chmod a+r) ou vérifier le propriétaire</translation>
    </message>
    <message id="check.advice.badlines">
        <source>Zeilen im Format &quot;Name&quot;=&quot;Wert&quot; unter [HKEY_…\SOFTWARE\Corvana\Kuvero] schreiben</source>
        <extracomment>&quot;Name&quot;=&quot;Wert&quot;: the form of a line of the settings file, with the words for name and value translated.</extracomment>
        <translation>écrire les lignes sous la forme &quot;Nom&quot;=&quot;Valeur&quot; sous [HKEY_…\SOFTWARE\Corvana\Kuvero]</translation>
    </message>
    <message id="check.folder.install">
        <source>Installationsordner (%1)</source>
        <extracomment>Subject; %1: the kind of persons (&quot;mode.N&quot;, &quot;mode.J&quot;).</extracomment>
        <translation>Dossier d&apos;installation (%1)</translation>
    </message>
    <message id="check.folder.database">
        <source>Datenbankordner (%1)</source>
        <extracomment>Subject; %1: the kind of persons (&quot;mode.N&quot;, &quot;mode.J&quot;).</extracomment>
        <translation>Dossier des bases de données (%1)</translation>
    </message>
    <message id="check.folder.pictures">
        <source>Bilderordner (%1)</source>
        <extracomment>Subject; %1: the kind of persons (&quot;mode.N&quot;, &quot;mode.J&quot;).</extracomment>
        <translation>Dossier des images (%1)</translation>
    </message>
    <message id="check.folder.notset">
        <source>%1 ist nicht eingetragen</source>
        <extracomment>%1: the name of the setting (Pfad_N, DB_Pfad_J, ...).</extracomment>
        <translation>%1 n&apos;est pas renseigné</translation>
    </message>
    <message id="check.folder.fallback">
        <source>%1 ist nicht eingetragen; verwendet wird %2</source>
        <extracomment>%1: the name of the setting; %2: the folder used in its place.</extracomment>
        <translation>%1 n&apos;est pas renseigné ; %2 est utilisé</translation>
    </message>
    <message id="check.folder.missing">
        <source>%1 fehlt</source>
        <extracomment>%1: the path of a folder.</extracomment>
        <translation>%1 manque</translation>
    </message>
    <message id="check.advice.folder.set">
        <source>%1 in den Maschineneinstellungen eintragen</source>
        <extracomment>%1: the name of the setting (Pfad_N, DB_Pfad_J, ...).</extracomment>
        <translation>renseigner %1 dans les paramètres de la machine</translation>
    </message>
    <message id="check.advice.folder.missing">
        <source>Ordner anlegen oder Eintrag %1 berichtigen; bei einem Dateiserver die Verbindung prüfen</source>
        <extracomment>%1: the name of the setting (Pfad_N, DB_Pfad_J, ...).</extracomment>
        <translation>créer le dossier ou corriger %1 ; pour un serveur de fichiers, vérifier la connexion</translation>
    </message>
    <message id="check.advice.pictures">
        <source>Installation wiederholen; ohne Bilder erscheint das Fenster leer</source>
        <translation>réinstaller ; sans images la fenêtre apparaît vide</translation>
    </message>
    <message id="check.database">
        <source>Datenbank %1</source>
        <extracomment>Subject; %1: the file name of a database (Kuvero.mdb, BKTO.tax).</extracomment>
        <translation>Base de données %1</translation>
    </message>
    <message id="check.database.missing">
        <source>%1 fehlt (Database not found)</source>
        <extracomment>%1: the path of the database; &quot;Database not found&quot; is the start-up&apos;s message and stays English.</extracomment>
        <translation>%1 manque (Database not found)</translation>
    </message>
    <message id="check.database.ok">
        <source>%1: öffnet, unbeschädigt, Tabellen vollständig</source>
        <extracomment>%1: the path of the database.</extracomment>
        <translation>%1 : s&apos;ouvre, intacte, tables complètes</translation>
    </message>
    <message id="check.database.damaged">
        <source>%1 ist beschädigt: %2</source>
        <extracomment>%1: the path of the database; %2: what is damaged (the database engine&apos;s words).</extracomment>
        <translation>%1 est endommagée : %2</translation>
    </message>
    <message id="check.database.table">
        <source>%1: Tabelle %2 fehlt</source>
        <extracomment>%1: the path of the database; %2: the name of the table.</extracomment>
        <translation>%1 : la table %2 manque</translation>
    </message>
    <message id="check.database.readonly">
        <source>%1 ist nicht beschreibbar</source>
        <extracomment>%1: the path of the database.</extracomment>
        <translation>%1 n&apos;est pas accessible en écriture</translation>
    </message>
    <message id="check.advice.database.missing">
        <source>Datenbank aus der Installation oder einer Sicherung zurückholen</source>
        <translation>récupérer la base de données de l&apos;installation ou d&apos;une sauvegarde</translation>
    </message>
    <message id="check.advice.database.damaged">
        <source>Programm starten: es repariert die Datei und legt eine Kopie in BACKUP ab; hilft das nicht, Sicherung zurückholen</source>
        <translation>démarrer le programme : il répare le fichier et en garde une copie dans BACKUP ; sinon restaurer une sauvegarde</translation>
    </message>
    <message id="check.advice.database.table">
        <source>Datenbank aus der Installation neu einspielen</source>
        <translation>réinstaller la base de données depuis l&apos;installation</translation>
    </message>
    <message id="check.advice.database.readonly">
        <source>Schreibrecht auf Datei und Ordner geben (SQLite legt daneben ein Journal an)</source>
        <translation>donner le droit d&apos;écriture sur le fichier et le dossier (SQLite y crée un journal)</translation>
    </message>
    <message id="check.users">
        <source>Benutzerverwaltung</source>
        <translation>Gestion des utilisateurs</translation>
    </message>
    <message id="check.users.single">
        <source>keine (BKTO.tax fehlt: Einzelplatz ohne Anmeldung)</source>
        <translation>aucune (BKTO.tax absent : poste sans connexion)</translation>
    </message>
    <message id="check.users.state">
        <source>%1: %2 Benutzer, Programm gesperrt: %3</source>
        <extracomment>%1: the path of the user database; %2: the number of users; %3: &quot;yes&quot; or &quot;no&quot;.</extracomment>
        <translation>%1 : %2 utilisateurs, programme verrouillé : %3</translation>
    </message>
    <message id="check.advice.users.locked">
        <source>nur Benutzer der Gruppe 1 können das Programm starten; Sperre in der Benutzerverwaltung aufheben</source>
        <translation>seuls les utilisateurs du groupe 1 peuvent démarrer ; lever le verrou dans la gestion des utilisateurs</translation>
    </message>
    <message id="check.catalogue">
        <source>Textkatalog</source>
        <translation>Catalogue de textes</translation>
    </message>
    <message id="check.catalogue.missing">
        <source>SprachWahl.xml fehlt in %1 und %2</source>
        <extracomment>%1 and %2: the two folders where the catalogue is looked for.</extracomment>
        <translation>SprachWahl.xml manque dans %1 et %2</translation>
    </message>
    <message id="check.catalogue.broken">
        <source>%1 ist kein lesbares XML: %2</source>
        <extracomment>%1: the path of the catalogue; %2: the XML parser&apos;s message.</extracomment>
        <translation>%1 n&apos;est pas un XML lisible : %2</translation>
    </message>
    <message id="check.advice.catalogue">
        <source>SprachWahl.xml aus der Installation zurückholen; sonst fehlen Texte in den Dialogen</source>
        <translation>récupérer SprachWahl.xml de l&apos;installation ; sinon les dialogues n&apos;ont pas de textes</translation>
    </message>
    <message id="check.programs">
        <source>Kantonsprogramme %1 (%2)</source>
        <extracomment>Subject; %1: the tax year; %2: the kind of persons.</extracomment>
        <translation>Programmes cantonaux %1 (%2)</translation>
    </message>
    <message id="check.programs.found">
        <source>%1 von 27: %2</source>
        <extracomment>%1: the number of canton programs found; %2: their canton codes, each with the version of its program where it has one (&quot;ZH 1.2.0.7, BE&quot;).</extracomment>
        <translation>%1 sur 27 : %2</translation>
    </message>
    <message id="check.programs.none">
        <source>keine in %1</source>
        <extracomment>%1: the folder of the programs.</extracomment>
        <translation>aucun dans %1</translation>
    </message>
    <message id="check.advice.programs">
        <source>Kantonsprogramme installieren oder im Fenster herunterladen</source>
        <translation>installer les programmes cantonaux ou les télécharger depuis la fenêtre</translation>
    </message>
    <message id="check.wine">
        <source>Wine</source>
        <translation>Wine</translation>
    </message>
    <message id="check.wine.state">
        <source>%1, 64 Bit: %2, 32 Bit: %3, Präfix: %4</source>
        <extracomment>%1: Wine&apos;s version; %2 and %3: &quot;yes&quot; or &quot;no&quot;; %4: the Wine prefix.</extracomment>
        <translation>%1, 64 bits : %2, 32 bits : %3, préfixe : %4</translation>
    </message>
    <message id="check.wine.prefix.new">
        <source>%1 (wird beim ersten Start angelegt)</source>
        <extracomment>%1: the Wine prefix.</extracomment>
        <translation>%1 (sera créé au premier démarrage)</translation>
    </message>
    <message id="check.wine.missing">
        <source>nicht installiert</source>
        <translation>pas installé</translation>
    </message>
    <message id="check.wine.needed">
        <source>nicht installiert; %1 Kantonsprogramm(e) sind Windows-Programme</source>
        <extracomment>%1: the number of canton programs that are Windows programs.</extracomment>
        <translation>pas installé ; %1 programme(s) cantonal(aux) sont des programmes Windows</translation>
    </message>
    <message id="check.wine.no32">
        <source>%1; %2 ist ein 32-Bit-Programm, das hier nicht laufen kann</source>
        <extracomment>%1: the state of Wine (&quot;wine.state&quot;); %2: the path of a 32-bit program.</extracomment>
        <translation>%1 ; %2 est un programme 32 bits qui ne peut pas fonctionner ici</translation>
    </message>
    <message id="check.wine.bits32.cannotRun">
        <source>installiert, läuft aber nicht</source>
        <extracomment>The state of Wine&apos;s 32-bit support in &quot;wine.state&quot; when it cannot run.</extracomment>
        <translation>installé, mais ne fonctionne pas</translation>
    </message>
    <message id="check.advice.wine">
        <source>Pakete wine und wine64 installieren (apt install wine wine64)</source>
        <translation>installer les paquets wine et wine64 (apt install wine wine64)</translation>
    </message>
    <message id="check.advice.wine.optional">
        <source>nur für Windows-Kantonsprogramme nötig: apt install wine wine64</source>
        <translation>nécessaire seulement pour les programmes cantonaux Windows : apt install wine wine64</translation>
    </message>
    <message id="check.wine.broken">
        <source>%1 startet nicht: %2</source>
        <extracomment>%1: the Wine program; %2: why it does not start.</extracomment>
        <translation>%1 ne démarre pas : %2</translation>
    </message>
    <message id="check.advice.wine.broken">
        <source>Wine neu installieren (apt install --reinstall wine wine64); kann das System keine 32-Bit-Programme ausführen, das Paket wine32 entfernen</source>
        <translation>réinstaller Wine (apt install --reinstall wine wine64) ; si le système n&apos;exécute pas de programmes 32 bits, retirer le paquet wine32</translation>
    </message>
    <message id="check.advice.wine32">
        <source>wine32 als Administrator (root) installieren: dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</source>
        <extracomment>The commands install Wine&apos;s 32-bit support on Debian and stay as they are.</extracomment>
        <translation>installer wine32 en tant qu&apos;administrateur (root) : dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</translation>
    </message>
    <message id="check.advice.wine32.cannotRun">
        <source>wine32 ist installiert, aber der Linux-Kernel führt keine 32-Bit-Programme aus: Linux mit einem Kernel starten, der 32-Bit-Programme ausführt, oder die 64-Bit-Ausgabe des Kantonsprogramms installieren</source>
        <translation>wine32 est installé, mais le noyau Linux n&apos;exécute pas de programmes 32 bits : démarrer Linux avec un noyau qui exécute les programmes 32 bits, ou installer la version 64 bits du programme cantonal</translation>
    </message>
    <message id="check.usercopy">
        <source>Persönliche Datenbankkopie</source>
        <translation>Copie personnelle des bases de données</translation>
    </message>
    <message id="check.usercopy.unused">
        <source>nicht verwendet: es wird direkt in %1 gearbeitet</source>
        <extracomment>%1: the shared database folder.</extracomment>
        <translation>non utilisée : travail directement dans %1</translation>
    </message>
    <message id="check.usercopy.used">
        <source>%1</source>
        <extracomment>%1: the personal database folder.</extracomment>
        <translation>%1</translation>
    </message>
    <message id="check.usercopy.new">
        <source>%1 (wird beim nächsten Start angelegt)</source>
        <extracomment>%1: the personal database folder.</extracomment>
        <translation>%1 (sera créée au prochain démarrage)</translation>
    </message>
    <message id="check.network">
        <source>Netzwerkbibliothek</source>
        <translation>Bibliothèque réseau</translation>
    </message>
    <message id="check.network.missing">
        <source>libcurl kann nicht geladen werden: %1</source>
        <extracomment>%1: why the library cannot be loaded (the system&apos;s words).</extracomment>
        <translation>libcurl ne peut pas être chargée : %1</translation>
    </message>
    <message id="check.advice.network">
        <source>Paket libcurl4 installieren; ohne libcurl sind keine Downloads möglich</source>
        <translation>installer le paquet libcurl4 ; sans libcurl pas de téléchargement</translation>
    </message>
    <message id="check.serverlist">
        <source>Download-Serverliste</source>
        <translation>Liste des serveurs de téléchargement</translation>
    </message>
    <message id="check.serverlist.ok">
        <source>%1: %2 Server</source>
        <extracomment>%1: the address of the server list; %2: the number of servers.</extracomment>
        <translation>%1 : %2 serveur(s)</translation>
    </message>
    <message id="check.serverlist.empty">
        <source>%1 antwortet nicht</source>
        <extracomment>%1: the address of the server list.</extracomment>
        <translation>%1 ne répond pas</translation>
    </message>
    <message id="check.server">
        <source>Download-Server %1</source>
        <extracomment>Subject; %1: the address of a download server.</extracomment>
        <translation>Serveur de téléchargement %1</translation>
    </message>
    <message id="check.server.ok">
        <source>antwortet</source>
        <translation>répond</translation>
    </message>
    <message id="check.server.silent">
        <source>antwortet nicht innerhalb von %1 s</source>
        <extracomment>%1: a number of seconds.</extracomment>
        <translation>ne répond pas en %1 s</translation>
    </message>
    <message id="check.advice.server">
        <source>Netzwerk, Proxy (http_proxy, https_proxy) und Firewall prüfen; ohne Server sind keine Downloads möglich</source>
        <translation>vérifier le réseau, le proxy (http_proxy, https_proxy) et le pare-feu ; sans serveur pas de téléchargement</translation>
    </message>
    <message id="check.log">
        <source>Supportprotokoll</source>
        <translation>Journal de support</translation>
    </message>
    <message id="check.log.state">
        <source>%1 (%2 Bytes)</source>
        <extracomment>%1: the path of the support log; %2: its size in bytes.</extracomment>
        <translation>%1 (%2 octets)</translation>
    </message>
    <message id="check.log.new">
        <source>%1 (noch leer)</source>
        <extracomment>%1: the path of the support log.</extracomment>
        <translation>%1 (encore vide)</translation>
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
        <translation>Kuvero - Déclaration d&apos;impôt</translation>
    </message>
    <message id="import.crashed">
        <source>Das Importprogramm wurde unerwartet beendet</source>
        <extracomment>Line of the import log for a canton program that crashed during its import; the command line follows in brackets.</extracomment>
        <translation>Le programme d&apos;importation s&apos;est arrêté de manière inattendue</translation>
    </message>
    <message id="import.logElsewhere">
        <source>Das Importprotokoll konnte nicht unter %1 gespeichert werden. Es wurde unter %2 abgelegt.</source>
        <extracomment>The import log could not be written to its place. %1: the place it was meant for; %2: the place it was written to.</extracomment>
        <translation>Le protocole d&apos;importation n&apos;a pas pu être enregistré sous %1. Il a été enregistré sous %2.</translation>
    </message>
    <message id="import.logNotStored">
        <source>Das Importprotokoll konnte nicht unter %1 gespeichert werden:</source>
        <extracomment>The import log could be written nowhere; the log itself follows on the next lines. %1: the place it was meant for.</extracomment>
        <translation>Le protocole d&apos;importation n&apos;a pas pu être enregistré sous %1 :</translation>
    </message>
    <message id="auswahl.labelFL">
        <source>Liechtenstein </source>
        <extracomment>Caption beside Liechtenstein in the canton grid; the trailing blank belongs to the text.</extracomment>
        <translation>Liechtenstein </translation>
    </message>
    <message id="auswahl.labelCH">
        <source>Schweiz </source>
        <extracomment>Caption above the canton grid; the trailing blank belongs to the text.</extracomment>
        <translation>Suisse </translation>
    </message>
    <message id="auswahl.labelNTitel">
        <source>Natürliche Personen</source>
        <extracomment>Heading of the year list of natural persons.</extracomment>
        <translation>Personnes physiques</translation>
    </message>
    <message id="auswahl.labelJTitel">
        <source>Juristische Personen</source>
        <extracomment>Heading of the year list of juristic persons (companies).</extracomment>
        <translation>Personnes morales</translation>
    </message>
    <message id="auswahl.exit">
        <source>Abbrechen</source>
        <extracomment>Footer entry that ends the program.</extracomment>
        <translation>Annuler</translation>
    </message>
    <message id="auswahl.download">
        <source>Web-Update</source>
        <extracomment>Footer entry that starts the web update.</extracomment>
        <translation>Mise à jour</translation>
    </message>
    <message id="auswahl.homepage">
        <source>Homepage</source>
        <extracomment>Footer entry that opens the product&apos;s homepage.</extracomment>
        <translation>Page d&apos;acceuil</translation>
    </message>
    <message id="auswahl.abx">
        <source>abx-tax Import</source>
        <extracomment>Footer entry that imports the data of abx-tax.pro.</extracomment>
        <translation>abx-tax Import</translation>
    </message>
    <message id="auswahl.fw">
        <source>Fernwartung</source>
        <extracomment>Footer entry that starts remote maintenance.</extracomment>
        <translation>Télémaintenance</translation>
    </message>
    <message id="auswahl.paketN">
        <source>für natürliche Personen</source>
        <extracomment>The kind of persons after the year in the window&apos;s title and in the tooltips: &quot;Steuererklärung 2025 für natürliche Personen&quot;.</extracomment>
        <translation>pour personnes physiques</translation>
    </message>
    <message id="auswahl.paketJ">
        <source>für juristische Personen</source>
        <extracomment>The kind of persons after the year in the window&apos;s title and in the tooltips: &quot;Steuererklärung 2025 für juristische Personen&quot;.</extracomment>
        <translation>pour personnes morales</translation>
    </message>
    <message id="auswahl.fw.description">
        <source>Startet die Fernwartung</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.fw&quot; does.</extracomment>
        <translation>Démarre la télémaintenance</translation>
    </message>
    <message id="auswahl.homepage.description">
        <source>Öffnet die Homepage und beendet das Programm</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.homepage&quot; does.</extracomment>
        <translation>Ouvre la page d&apos;accueil et quitte le programme</translation>
    </message>
    <message id="auswahl.download.description">
        <source>Startet das Web-Update</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.download&quot; does.</extracomment>
        <translation>Lance la mise à jour par Internet</translation>
    </message>
    <message id="auswahl.exit.description">
        <source>Beendet das Programm</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.exit&quot; does.</extracomment>
        <translation>Quitte le programme</translation>
    </message>
    <message id="auswahl.abx.description">
        <source>Importiert die Daten aus abx-tax.pro</source>
        <extracomment>For screen readers: what the footer entry &quot;auswahl.abx&quot; does.</extracomment>
        <translation>Importe les données d&apos;abx-tax.pro</translation>
    </message>
    <message id="auswahl.sprache">
        <source>Sprache</source>
        <extracomment>For screen readers: the name of the language list.</extracomment>
        <translation>Langue</translation>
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
        <translation>Le programme est introuvable : %1</translation>
    </message>
    <message id="start.needsWine">
        <source>%1 ist ein Windows-Programm; zum Starten wird Wine benötigt, das nicht installiert ist. Installieren Sie das Paket „wine“.</source>
        <extracomment>A Windows program cannot start without Wine. %1: the program.</extracomment>
        <translation>%1 est un programme Windows ; pour le lancer, il faut Wine, qui n&apos;est pas installé. Installez le paquet « wine ».</translation>
    </message>
    <message id="start.notStartable">
        <source>Das Programm kann nicht gestartet werden: %1</source>
        <extracomment>A program cannot be started. %1: the program.</extracomment>
        <translation>Le programme ne peut pas être lancé : %1</translation>
    </message>
    <message id="start.needsWine32">
        <source>%1 ist ein 32-Bit-Windows-Programm, und Wine kann auf diesem Computer keine 32-Bit-Programme ausführen. Installieren Sie die 32-Bit-Unterstützung von Wine (Paket „wine32“) als Administrator (root) mit: dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</source>
        <extracomment>A 32-bit Windows program needs the 32-bit part of Wine; the commands install it on Debian and stay as they are. %1: the program.</extracomment>
        <translation>%1 est un programme Windows 32 bits, et Wine ne peut pas exécuter de programmes 32 bits sur cet ordinateur. Installez la prise en charge 32 bits de Wine (paquet « wine32 ») en tant qu&apos;administrateur (root) avec : dpkg --add-architecture i386 &amp;&amp; apt-get update &amp;&amp; apt-get install wine32</translation>
    </message>
    <message id="start.wine32CannotRun">
        <source>%1 ist ein 32-Bit-Windows-Programm. Die 32-Bit-Unterstützung von Wine (Paket „wine32“) ist installiert, kann auf diesem Computer aber nicht laufen: Der Linux-Kernel führt keine 32-Bit-Programme aus. Starten Sie Linux mit einem Kernel, der 32-Bit-Programme ausführt, oder installieren Sie die 64-Bit-Ausgabe des Programms.</source>
        <extracomment>A 32-bit Windows program, and the 32-bit part of Wine is installed but the kernel does not run 32-bit programs. %1: the program.</extracomment>
        <translation>%1 est un programme Windows 32 bits. La prise en charge 32 bits de Wine (paquet « wine32 ») est installée, mais ne peut pas fonctionner sur cet ordinateur : le noyau Linux n&apos;exécute pas de programmes 32 bits. Démarrez Linux avec un noyau qui exécute les programmes 32 bits, ou installez la version 64 bits du programme.</translation>
    </message>
    <message id="start.wine32StopsWine">
        <source>Wine kann %1 nicht starten: Die 32-Bit-Unterstützung von Wine (Paket „wine32“) ist installiert, kann auf diesem Computer aber nicht laufen, weil der Linux-Kernel keine 32-Bit-Programme ausführt; solange sie installiert ist, startet Wine kein Programm. Entfernen Sie sie als Administrator (root) mit: apt-get remove wine32</source>
        <extracomment>Wine starts no program at all: its installed 32-bit part cannot run on this kernel and is picked for every program. The command stays as it is. %1: the program.</extracomment>
        <translation>Wine ne peut pas démarrer %1 : la prise en charge 32 bits de Wine (paquet « wine32 ») est installée, mais ne peut pas fonctionner sur cet ordinateur, car le noyau Linux n&apos;exécute pas de programmes 32 bits ; tant qu&apos;elle est installée, Wine ne démarre aucun programme. Supprimez-la en tant qu&apos;administrateur (root) avec : apt-get remove wine32</translation>
    </message>
    <message id="start.notLoadable">
        <source>Wine kann %1 nicht laden: Die Datei ist beschädigt oder kein Windows-Programm.</source>
        <extracomment>Wine cannot load a program. %1: the program.</extracomment>
        <translation>Wine ne peut pas charger %1 : le fichier est endommagé ou n&apos;est pas un programme Windows.</translation>
    </message>
    <message id="AG">
        <source>Aargau</source>
        <extracomment>Name of the canton with the code AG.</extracomment>
        <translation>Argovie</translation>
    </message>
    <message id="AI">
        <source>Appenzell I.Rh.</source>
        <extracomment>Name of the canton with the code AI.</extracomment>
        <translation>Appenzell Rh. Int.</translation>
    </message>
    <message id="AR">
        <source>Appenzell A.Rh.</source>
        <extracomment>Name of the canton with the code AR.</extracomment>
        <translation>Appenzell Rh. Ext.</translation>
    </message>
    <message id="BE">
        <source>Bern</source>
        <extracomment>Name of the canton with the code BE.</extracomment>
        <translation>Berne</translation>
    </message>
    <message id="BL">
        <source>Basel-Land</source>
        <extracomment>Name of the canton with the code BL.</extracomment>
        <translation>Bâle-Campagne</translation>
    </message>
    <message id="BS">
        <source>Basel-Stadt</source>
        <extracomment>Name of the canton with the code BS.</extracomment>
        <translation>Bâle-Ville</translation>
    </message>
    <message id="FR">
        <source>Freiburg</source>
        <extracomment>Name of the canton with the code FR.</extracomment>
        <translation>Fribourg</translation>
    </message>
    <message id="GE">
        <source>Genf</source>
        <extracomment>Name of the canton with the code GE.</extracomment>
        <translation>Genève</translation>
    </message>
    <message id="GL">
        <source>Glarus</source>
        <extracomment>Name of the canton with the code GL.</extracomment>
        <translation>Glaris</translation>
    </message>
    <message id="GR">
        <source>Graubünden</source>
        <extracomment>Name of the canton with the code GR.</extracomment>
        <translation>Grisons</translation>
    </message>
    <message id="JU">
        <source>Jura</source>
        <extracomment>Name of the canton with the code JU.</extracomment>
        <translation>Jura</translation>
    </message>
    <message id="LU">
        <source>Luzern</source>
        <extracomment>Name of the canton with the code LU.</extracomment>
        <translation>Lucerne</translation>
    </message>
    <message id="NE">
        <source>Neuenburg</source>
        <extracomment>Name of the canton with the code NE.</extracomment>
        <translation>Neuchâtel</translation>
    </message>
    <message id="NW">
        <source>Nidwalden</source>
        <extracomment>Name of the canton with the code NW.</extracomment>
        <translation>Nidwald</translation>
    </message>
    <message id="OW">
        <source>Obwalden</source>
        <extracomment>Name of the canton with the code OW.</extracomment>
        <translation>Obwald</translation>
    </message>
    <message id="SG">
        <source>St.Gallen</source>
        <extracomment>Name of the canton with the code SG.</extracomment>
        <translation>Saint-Gall</translation>
    </message>
    <message id="SH">
        <source>Schaffhausen</source>
        <extracomment>Name of the canton with the code SH.</extracomment>
        <translation>Schaffhouse</translation>
    </message>
    <message id="SO">
        <source>Solothurn</source>
        <extracomment>Name of the canton with the code SO.</extracomment>
        <translation>Soleure</translation>
    </message>
    <message id="SZ">
        <source>Schwyz</source>
        <extracomment>Name of the canton with the code SZ.</extracomment>
        <translation>Schwytz</translation>
    </message>
    <message id="TG">
        <source>Thurgau</source>
        <extracomment>Name of the canton with the code TG.</extracomment>
        <translation>Thurgovie</translation>
    </message>
    <message id="TI">
        <source>Tessin</source>
        <extracomment>Name of the canton with the code TI.</extracomment>
        <translation>Tessin</translation>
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
        <translation>Valais</translation>
    </message>
    <message id="ZG">
        <source>Zug</source>
        <extracomment>Name of the canton with the code ZG.</extracomment>
        <translation>Zoug</translation>
    </message>
    <message id="ZH">
        <source>Zürich</source>
        <extracomment>Name of the canton with the code ZH.</extracomment>
        <translation>Zurich</translation>
    </message>
    <message id="FL">
        <source>Liechtenstein</source>
        <extracomment>Name of the canton with the code FL.</extracomment>
        <translation>Liechtenstein</translation>
    </message>
    <message id="Steuerjahr">
        <source>Steuerjahr</source>
        <extracomment>Caption of a year row, followed by the year: &quot;Steuerjahr 2025&quot;.</extracomment>
        <translation>Période fiscale</translation>
    </message>
    <message id="Steuererklärung">
        <source>Steuererklärung</source>
        <extracomment>Title of the selection window, followed by the year and the kind of persons: &quot;Steuererklärung 2025 für natürliche Personen&quot;.</extracomment>
        <translation>Déclaration d&apos;mpôt</translation>
    </message>
    <message id="ausfuehren">
        <source>{kuvero} ausführen</source>
        <extracomment>Tooltip of a canton whose program is installed. {kuvero}: &quot;Kuvero&quot;, the canton&apos;s name, the year and the kind of persons.</extracomment>
        <translation>Lancer {kuvero}</translation>
    </message>
    <message id="herunterladen">
        <source>{kuvero} herunterladen und installieren</source>
        <extracomment>Tooltip of a canton whose program can be downloaded. {kuvero}: &quot;Kuvero&quot;, the canton&apos;s name, the year and the kind of persons.</extracomment>
        <translation>Télécharger et installer {kuvero}</translation>
    </message>
    <message id="Webupdate Start1">
        <source>Kuvero wird jetzt geschlossen, um mit der Aktualisierung zu beginnen.</source>
        <extracomment>First paragraph of the question before the web update.</extracomment>
        <translation>Kuvero sera fermée pour commencer le processus de mise à jour.</translation>
    </message>
    <message id="Webupdate Start2">
        <source>Falls Sie Kuvero im Netzwerk verwenden, stellen Sie bitte sicher, dass keine weiteren Benutzer aktiv sind. </source>
        <extracomment>Second paragraph of the question before the web update; the trailing blank belongs to the text.</extracomment>
        <translation>Si vous employez ce programme sur le réseau, veuillez vous assurer qu&apos;aucun autre utilisateur emploie ce programme.</translation>
    </message>
    <message id="btnAbbrechen">
        <source>&amp;Abbrechen</source>
        <extracomment>Caption of a cancel button; kept for the other programs of the family, the program itself takes it from the catalogue.</extracomment>
        <translation>&amp;Annuler</translation>
    </message>
    <message id="NotAvailable">
        <source>1</source>
        <extracomment>The language&apos;s number; kept for the other programs of the family.</extracomment>
        <translation>2</translation>
    </message>
    <message id="keineVerbindung">
        <source>Die Verbindung zum Download Server kann nicht hergestellt werden.</source>
        <extracomment>Message when the download servers cannot be reached.</extracomment>
        <translation>La connexion avec notre serveur de téléchargements ne peut être établie. Merci de vérifier votre connexion internet.</translation>
    </message>
    <message id="nichtmoeglich">
        <source>Fehler beim Herunterladen</source>
        <extracomment>Title of the download messages. The French text ends with a no-break space.</extracomment>
        <translation>Erreur lors du téléchargement&#xa0;</translation>
    </message>
    <message id="defnochnichtvorhanden">
        <source>Die definitiven Formulare für {KT} sind derzeit noch nicht verfügbar. Bitte versuchen Sie es später nochmals.</source>
        <extracomment>Message when the definitive forms are not ready on the server. {KT}: the canton&apos;s name and the kind of persons.</extracomment>
        <translation>Les formulaires définitifs pour {KT} ne sont pas encore disponibles. Veuillez reessayer plus tard.</translation>
    </message>
    <message id="mnuBEnat">
        <source>Natürliche Personen</source>
        <extracomment>The kind of persons, inserted into the message &quot;defnochnichtvorhanden&quot;.</extracomment>
        <translation>Personnes physiques</translation>
    </message>
    <message id="defnochnichtvorhandentitel">
        <source>Update Manager</source>
        <extracomment>Title of the message &quot;defnochnichtvorhanden&quot;.</extracomment>
        <translation>Gestionnaire de mise à jour</translation>
    </message>
    <message id="abfrageNachDefFormular">
        <source>Das installierte Modul enthält nur den unterjährigen Formularsatz. Möchten Sie prüfen ob die definitiven Formulare online verfügbar sind?</source>
        <extracomment>Question whether to look for the definitive forms online, when only the provisional forms are installed.</extracomment>
        <translation>La version installée ne contient que les formulaires inférieurs à une année. Souhaitez-vous vérifier si les formulaires définitifs sont disponibles en ligne?</translation>
    </message>
    <message id="abfrageNachDefFormularTitel">
        <source>Update Manager</source>
        <extracomment>Title of the question &quot;abfrageNachDefFormular&quot;.</extracomment>
        <translation>Gestionnaire de mise à jour</translation>
    </message>
    <message id="Datenmigration">
        <source>Möchten Sie die Datenmigration von abx-tax.pro in Kuvero durchführen?</source>
        <extracomment>Question whether to migrate the data of abx-tax.pro.</extracomment>
        <translation>Voulez-vous démarrer la migration d&apos;abx-tax.pro dans Kuvero ?</translation>
    </message>
    <message id="Datenmigrationabgeschlossen">
        <source>Die Datenmigration von abx-tax.pro in Kuvero wurde erfolgreich abgeschlossen.</source>
        <extracomment>Message when the migration from abx-tax.pro has ended without errors.</extracomment>
        <translation>La migration d&apos;abx-tax.pro s&apos;est faite correctement</translation>
    </message>
    <message id="DatenmigrationFehler">
        <source>Bei der Datenmigration von abx-tax.pro in Kuvero sind Fehler aufgetreten. Möchten Sie das Fehlerprotokoll einsehen?</source>
        <extracomment>Question after a migration with errors whether to open the error log.</extracomment>
        <translation>Des erreurs se sont produites lors de la migration d&apos;abx-tax.pro dans Kuvero. Aimeriez-vous consulter le protocole d&apos;erreur?</translation>
    </message>
    <message id="Virtualisierung">
        <source>Kuvero hat festgestellt, dass die Datenbanken vom Betriebsystem virtualisiert wurden, <byte value="xd"/>da die Datenbanken an einem Ort ohne ausreichende Berechtigungen installiert wurden.<byte value="xd"/>Das Problem wurde nun automatisch behoben.<byte value="xd"/><byte value="xd"/>Um den Vorgang abzuschliessen, benötigt Kuvero eine Administrationsberechtigungen.</source>
        <extracomment>Notice after the databases have been moved out of the place the system redirected them to. Four lines separated by a bare carriage return, with an empty line before the last.</extracomment>
        <translation>Kuvero a constaté que les bases de données ont été virtualisées par le système <byte value="xd"/>d &apos;exploitation car le chemin de base de données se réfère au répertoire où il n’y a<byte value="xd"/>pas de privilèges suffisants. Le problème a été résolu automatiquement.<byte value="xd"/><byte value="xd"/>Pour compléter le processus, Kuvero requiert une autorisation de l&apos;administration.</translation>
    </message>
    <message id="check.database.unreadable">
        <source>%1 kann nicht gelesen werden (Besitzer %2, Rechte %3)</source>
        <extracomment>%1: the path of the database; %2: its owner; %3: its permissions in octal (0600).</extracomment>
        <translation>%1 ne peut pas être lue (propriétaire %2, droits %3)</translation>
    </message>
    <message id="check.database.busy">
        <source>%1 wird von einem anderen Programm gesperrt: %2</source>
        <extracomment>%1: the path of the database; %2: what the database engine says.</extracomment>
        <translation>%1 est verrouillée par un autre programme : %2</translation>
    </message>
    <message id="check.database.error">
        <source>%1 kann nicht geöffnet werden: %2</source>
        <extracomment>%1: the path of the database; %2: what the database engine says.</extracomment>
        <translation>%1 ne peut pas être ouverte : %2</translation>
    </message>
    <message id="check.advice.database.unreadable">
        <source>dem Benutzer Lese- und Schreibrecht auf die Datei geben (chown, chmod); die Datei ist nicht beschädigt, und der Programmstart ändert daran nichts</source>
        <extracomment>chown and chmod are commands and stay as they are.</extracomment>
        <translation>donner à l&apos;utilisateur le droit de lecture et d&apos;écriture sur le fichier (chown, chmod) ; le fichier n&apos;est pas endommagé, et démarrer le programme n&apos;y change rien</translation>
    </message>
    <message id="check.advice.database.busy">
        <source>das andere Programm beenden (auch auf anderen Arbeitsplätzen, etwa ein Kantonsprogramm) und die Prüfung wiederholen; die Datei ist deswegen nicht beschädigt</source>
        <translation>quitter l&apos;autre programme (aussi sur d&apos;autres postes, p. ex. un programme cantonal) et refaire la vérification ; le fichier n&apos;est pas endommagé pour autant</translation>
    </message>
    <message id="check.advice.database.error">
        <source>Datenträger oder Verbindung zum Dateiserver prüfen und die Prüfung wiederholen</source>
        <translation>vérifier le support de données ou la connexion au serveur de fichiers et refaire la vérification</translation>
    </message>
    <message id="check.servers.notasked">
        <source>Nicht gefragte Download-Server</source>
        <extracomment>Subject: the download servers the check had no time left to ask.</extracomment>
        <translation>Serveurs de téléchargement non interrogés</translation>
    </message>
    <message id="check.servers.notasked.detail">
        <source>die Zeit für alle Server (%1 s) ist um; nicht gefragt: %2</source>
        <extracomment>%1: the time for all servers, in seconds; %2: the servers not asked.</extracomment>
        <translation>le temps pour tous les serveurs (%1 s) est écoulé ; non interrogés : %2</translation>
    </message>
    <message id="check.advice.servers.notasked">
        <source>Serverliste prüfen: Einträge, die nicht antworten, verzögern jede Download-Anfrage</source>
        <translation>vérifier la liste des serveurs : les entrées qui ne répondent pas retardent chaque demande de téléchargement</translation>
    </message>
    <message id="check.origin">
        <source>Einstellung %1</source>
        <extracomment>Subject; %1: the name of a value the Windows setups write (ProgramPath, Pfad_N, ...).</extracomment>
        <translation>Paramètre %1</translation>
    </message>
    <message id="check.origin.ours">
        <source>aus den Maschineneinstellungen: %1</source>
        <extracomment>%1: the value as used.</extracomment>
        <translation>des paramètres de la machine : %1</translation>
    </message>
    <message id="check.origin.both">
        <source>aus den Maschineneinstellungen: %1 (die Wine-Registry, %2, hat %3; nicht verwendet)</source>
        <extracomment>%1: the value as used; %2: the registry view (&quot;view.32&quot;, &quot;view.64&quot;); %3: the value as Wine&apos;s registry holds it.</extracomment>
        <translation>des paramètres de la machine : %1 (le registre de Wine, %2, contient %3 ; non utilisé)</translation>
    </message>
    <message id="check.origin.wine">
        <source>aus der Wine-Registry (%2): %1</source>
        <extracomment>%1: the value as used; %2: the registry view (&quot;view.32&quot;, &quot;view.64&quot;).</extracomment>
        <translation>du registre de Wine (%2) : %1</translation>
    </message>
    <message id="check.origin.wine.path">
        <source>aus der Wine-Registry (%2): %3, das ist %1</source>
        <extracomment>%1: the value as used (a Linux path); %2: the registry view (&quot;view.32&quot;, &quot;view.64&quot;); %3: the value as Wine&apos;s registry holds it (a Windows path).</extracomment>
        <translation>du registre de Wine (%2) : %3, soit %1</translation>
    </message>
    <message id="check.origin.unusable">
        <source>in der Wine-Registry (%1): %2 benennt keinen Ordner in Wine (nicht verwendet)</source>
        <extracomment>%1: the registry view (&quot;view.32&quot;, &quot;view.64&quot;); %2: the value as Wine&apos;s registry holds it.</extracomment>
        <translation>dans le registre de Wine (%1) : %2 ne désigne aucun dossier de Wine (non utilisé)</translation>
    </message>
    <message id="check.advice.origin.unusable">
        <source>den Wert in den Maschineneinstellungen eintragen oder das Windows-Setup wiederholen</source>
        <translation>renseigner la valeur dans les paramètres de la machine ou relancer l&apos;installation Windows</translation>
    </message>
    <message id="check.leftout">
        <source>Einstellungen für die Windows-Programme</source>
        <extracomment>Subject of the item that names the settings not written into Wine&apos;s registry.</extracomment>
        <translation>Paramètres pour les programmes Windows</translation>
    </message>
    <message id="check.leftout.values">
        <source>nicht in die Wine-Registry übernommen (ein Name, den die Registry ablehnt, mehr als 4096 Byte oder mehr als 1000 Werte): %1</source>
        <extracomment>%1: the values left out, each with its root, key and name, separated by commas.</extracomment>
        <translation>non repris dans le registre de Wine (un nom que le registre refuse, plus de 4096 octets ou plus de 1000 valeurs) : %1</translation>
    </message>
    <message id="check.advice.leftout">
        <source>die Werte in den Einstellungsdateien berichtigen oder löschen</source>
        <translation>corriger ou supprimer les valeurs dans les fichiers de paramètres</translation>
    </message>
    <message id="check.view.32">
        <source>32 Bit</source>
        <extracomment>The 32-bit view of Wine&apos;s registry, inserted into the origin texts.</extracomment>
        <translation>32 bits</translation>
    </message>
    <message id="check.view.64">
        <source>64 Bit</source>
        <extracomment>The 64-bit view of Wine&apos;s registry, inserted into the origin texts.</extracomment>
        <translation>64 bits</translation>
    </message>
    <message id="check.run.usage">
        <source>--run-windows braucht eine Windows-Programmdatei, z. B. --run-windows ~/Downloads/Setup.exe</source>
        <extracomment>kuvero-start --run-windows without a program; --run-windows is the option and stays as it is.</extracomment>
        <translation>--run-windows attend un fichier de programme Windows, p. ex. --run-windows ~/Downloads/Setup.exe</translation>
    </message>
    <message id="check.run.notwindows">
        <source>%1 ist kein Windows-Programm.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file.</extracomment>
        <translation>%1 n&apos;est pas un programme Windows.</translation>
    </message>
    <message id="check.run.ended">
        <source>%1 endete mit dem Code %2.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file; %2: its exit code.</extracomment>
        <translation>%1 s&apos;est terminé avec le code %2.</translation>
    </message>
    <message id="check.run.unnameable">
        <source>%1 wird nicht gestartet: Ein Windows-Programm kann eine Datei mit &quot; oder \ im Namen nicht benennen. Benennen Sie die Datei um.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file, whose name holds a quote or a backslash.</extracomment>
        <translation>%1 n&apos;est pas lancé : un programme Windows ne peut pas nommer un fichier dont le nom contient &quot; ou \. Renommez le fichier.</translation>
    </message>
    <message id="check.run.crashed">
        <source>%1 ist abgestürzt (Ausnahme %2).</source>
        <extracomment>kuvero-start --run-windows; %1: the program file; %2: the exception code.</extracomment>
        <translation>%1 s&apos;est arrêté brutalement (exception %2).</translation>
    </message>
    <message id="start.commandLineTooLong">
        <source>Die Befehlszeile für %1 ist %2 Zeichen lang; ein Windows-Programm erhält höchstens 32766 Zeichen.</source>
        <extracomment>A Windows program&apos;s command line is too long. %1: the program; %2: the length of the command line.</extracomment>
        <translation>La ligne de commande de %1 compte %2 caractères ; un programme Windows en reçoit au plus 32766.</translation>
    </message>
    <message id="download.notFound">
        <source>Die Datei %1 ist auf dem Server %2 nicht vorhanden. Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>Download failure: the server has no such file (404). %1: file name, %2: host.</extracomment>
        <translation>Le fichier %1 n&apos;existe pas sur le serveur %2. Veuillez réessayer plus tard ; si l&apos;erreur persiste, adressez-vous au support.</translation>
    </message>
    <message id="download.serverError">
        <source>Der Server %2 hat die Datei %1 nicht geliefert (HTTP-Status %3). Bitte versuchen Sie es später nochmals.</source>
        <extracomment>Download failure: another HTTP status. %1: file name, %2: host, %3: the status.</extracomment>
        <translation>Le serveur %2 n&apos;a pas livré le fichier %1 (statut HTTP %3). Veuillez réessayer plus tard.</translation>
    </message>
    <message id="download.certificate">
        <source>Die Verbindung zu %2 wurde abgelehnt, weil dem Zertifikat des Servers nicht vertraut wird; von %1 wurde nichts heruntergeladen. Prüfen Sie Datum und Uhrzeit dieses Computers; besteht der Fehler weiter, wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Download failure: the server&apos;s certificate is not trusted. %1: file, %2: host.</extracomment>
        <translation>La connexion à %2 a été refusée, car le certificat du serveur n&apos;est pas digne de confiance ; rien de %1 n&apos;a été téléchargé. Vérifiez la date et l&apos;heure de cet ordinateur ; si l&apos;erreur persiste, adressez-vous à votre administrateur.</translation>
    </message>
    <message id="download.noConnection">
        <source>Die Verbindung zu %2 ist abgebrochen. Was von %1 schon heruntergeladen ist, bleibt erhalten: der nächste Versuch setzt dort fort.</source>
        <extracomment>Download failure: no connection, or lost. %1: file name, %2: host.</extracomment>
        <translation>La connexion à %2 a été interrompue. Ce qui a déjà été téléchargé de %1 est conservé : le prochain essai reprendra à cet endroit.</translation>
    </message>
    <message id="download.stalled">
        <source>Von %2 ist seit %3 Sekunden nichts mehr angekommen. Was von %1 schon heruntergeladen ist, bleibt erhalten: der nächste Versuch setzt dort fort.</source>
        <extracomment>Download failure: no byte for a while. %1: file, %2: host, %3: seconds.</extracomment>
        <translation>Rien n&apos;est arrivé de %2 depuis %3 secondes. Ce qui a déjà été téléchargé de %1 est conservé : le prochain essai reprendra à cet endroit.</translation>
    </message>
    <message id="download.shortReply">
        <source>%2 hat die Verbindung beendet, bevor %1 vollständig war. Was schon angekommen ist, bleibt erhalten: der nächste Versuch setzt dort fort.</source>
        <extracomment>Download failure: the reply ended before its announced length. %1: file, %2: host.</extracomment>
        <translation>%2 a fermé la connexion avant que %1 soit complet. Ce qui est déjà arrivé est conservé : le prochain essai reprendra à cet endroit.</translation>
    </message>
    <message id="download.diskFull">
        <source>Im Ordner %2 ist nicht genug Platz für %1. Geben Sie Platz frei und versuchen Sie es nochmals.</source>
        <extracomment>Download failure: no room on the disk. %1: file name, %2: the folder.</extracomment>
        <translation>Il n&apos;y a pas assez de place pour %1 dans le dossier %2. Libérez de l&apos;espace et réessayez.</translation>
    </message>
    <message id="download.tooLarge">
        <source>%1 ist grösser als die Obergrenze für Downloads (%2). Ihr Administrator kann sie erhöhen; oder laden Sie die Datei im Browser herunter.</source>
        <extracomment>Download failure: above the size ceiling. %1: file name, %2: the ceiling.</extracomment>
        <translation>%1 dépasse la taille maximale des téléchargements (%2). Votre administrateur peut l&apos;augmenter ; ou téléchargez le fichier dans le navigateur.</translation>
    </message>
    <message id="download.notSetup">
        <source>%1 von %2 ist kein Windows-Setup und wurde verworfen. Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>Download failure: the file is not a Windows setup. %1: file name, %2: host.</extracomment>
        <translation>%1 de %2 n&apos;est pas un programme d&apos;installation Windows et a été rejeté. Veuillez réessayer plus tard ; si l&apos;erreur persiste, adressez-vous au support.</translation>
    </message>
    <message id="download.redirectRefused">
        <source>%2 hat den Download von %1 an eine Adresse weitergeleitet, die nicht sicher ist (kein https), oder zu oft weitergeleitet; es wurde nichts heruntergeladen. Bitte wenden Sie sich an den Support.</source>
        <extracomment>Download failure: the server redirected to an address without https, or too often. %1: file name, %2: host.</extracomment>
        <translation>%2 a redirigé le téléchargement de %1 vers une adresse qui n&apos;est pas sûre (pas de https), ou l&apos;a redirigé trop souvent ; rien n&apos;a été téléchargé. Veuillez vous adresser au support.</translation>
    </message>
    <message id="download.folderUnusable">
        <source>Der Ordner %2 kann nicht angelegt oder beschrieben werden; %1 wurde nicht heruntergeladen. Prüfen Sie die Rechte des Ordners, oder wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Download failure: the download folder cannot be made or written. %1: file name, %2: the folder.</extracomment>
        <translation>Le dossier %2 ne peut pas être créé ou écrit ; %1 n&apos;a pas été téléchargé. Vérifiez les droits du dossier, ou adressez-vous à votre administrateur.</translation>
    </message>
    <message id="download.notRenamed">
        <source>%1 ist vollständig heruntergeladen, kann im Ordner %2 aber nicht unter seinem Namen abgelegt werden. Die Datei bleibt erhalten: der nächste Versuch setzt dort fort. Besteht der Fehler weiter, wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Download failure: complete, but the file could not take its name. %1: file name, %2: the folder.</extracomment>
        <translation>%1 est entièrement téléchargé, mais ne peut pas être enregistré sous son nom dans le dossier %2. Le fichier est conservé : le prochain essai reprendra à cet endroit. Si l&apos;erreur persiste, adressez-vous à votre administrateur.</translation>
    </message>
    <message id="download.confirm">
        <source>%1 (%2) von %3 ist heruntergeladen.<byte value="xd"/>
<byte value="xd"/>
Jetzt installieren? Das Setup läuft unter Wine und stellt seine eigenen Fragen.</source>
        <extracomment>Question before a downloaded setup runs. %1: file name, %2: its size, %3: the host.</extracomment>
        <translation>%1 (%2) de %3 est téléchargé.<byte value="xd"/>
<byte value="xd"/>
Installer maintenant ? Le programme d&apos;installation s&apos;exécute sous Wine et pose ses propres questions.</translation>
    </message>
    <message id="install.title">
        <source>Installation</source>
        <extracomment>Title of the messages about a canton program&apos;s installation.</extracomment>
        <translation>Installation</translation>
    </message>
    <message id="install.notStarted">
        <source>Das Setup %1 konnte nicht gestartet werden.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <extracomment>The downloaded setup could not be started. %1: file, %2: why.</extracomment>
        <translation>Le programme d&apos;installation %1 n&apos;a pas pu être démarré.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message id="install.underWay">
        <source>%1 wird installiert …</source>
        <extracomment>A note in the selection window while a canton program&apos;s setup runs. %1: canton and year.</extracomment>
        <translation>Installation de %1 en cours …</translation>
    </message>
    <message id="install.startNow">
        <source>Das Programm für %1 ist installiert. Möchten Sie es jetzt starten?</source>
        <extracomment>Question once a canton program is installed. %1: canton and year.</extracomment>
        <translation>Le programme pour %1 est installé. Voulez-vous le démarrer maintenant ?</translation>
    </message>
    <message id="install.crashed">
        <source>Das Setup %1 ist abgestürzt (Ausnahme %2); das Programm wurde nicht installiert. Die heruntergeladene Datei bleibt erhalten: versuchen Sie es nochmals, oder wenden Sie sich an den Support.</source>
        <extracomment>The setup crashed. %1: file name, %2: the exception code (0xC0000005).</extracomment>
        <translation>Le programme d&apos;installation %1 s&apos;est interrompu brutalement (exception %2) ; le programme n&apos;a pas été installé. Le fichier téléchargé est conservé : réessayez ou adressez-vous au support.</translation>
    </message>
    <message id="install.notInstalled">
        <source>Das Setup %1 ist beendet, ohne das Programm für %2 zu installieren. Die heruntergeladene Datei bleibt erhalten: versuchen Sie es nochmals, oder wenden Sie sich an den Support.</source>
        <extracomment>The setup ended without installing the program. %1: file name, %2: canton and year.</extracomment>
        <translation>Le programme d&apos;installation %1 s&apos;est terminé sans installer le programme pour %2. Le fichier téléchargé est conservé : réessayez ou adressez-vous au support.</translation>
    </message>
    <message id="wine.preparing">
        <source>Wine wird für den ersten Start eines Windows-Programms eingerichtet …</source>
        <extracomment>A note in the selection window while a click waits for Wine&apos;s first set-up.</extracomment>
        <translation>Wine est préparé pour le premier démarrage d&apos;un programme Windows …</translation>
    </message>
    <message id="download.title">
        <source>%1 herunterladen</source>
        <extracomment>Title of the download&apos;s progress dialog. %1: the canton&apos;s name.</extracomment>
        <translation>Télécharger %1</translation>
    </message>
    <message id="download.what">
        <source>Das Programm für %1 wird heruntergeladen: %2</source>
        <extracomment>The first line of the download&apos;s progress dialog. %1: the canton, %2: the file&apos;s name.</extracomment>
        <translation>Le programme pour %1 est en cours de téléchargement : %2</translation>
    </message>
    <message id="download.progress">
        <source>Fortschritt des Downloads</source>
        <extracomment>Accessible name of the progress bar of a download.</extracomment>
        <translation>Progression du téléchargement</translation>
    </message>
    <message id="download.inBrowser">
        <source>Im &amp;Browser herunterladen</source>
        <extracomment>Button of the download&apos;s progress dialog: stop here and download in the browser; &amp; marks the access key.</extracomment>
        <translation>Télécharger dans le &amp;navigateur</translation>
    </message>
    <message id="download.cancel">
        <source>&amp;Abbrechen</source>
        <extracomment>Button of the download&apos;s progress dialog; &amp; marks the access key.</extracomment>
        <translation>&amp;Annuler</translation>
    </message>
    <message id="download.bytes">
        <source>%1 von %2</source>
        <extracomment>Bytes of a download. %1: received, %2: the total.</extracomment>
        <translation>%1 sur %2</translation>
    </message>
    <message id="download.rate">
        <source>%1, noch %2</source>
        <extracomment>The rate and the time left of a download. %1: the rate, %2: the time left (m:ss).</extracomment>
        <translation>%1, encore %2</translation>
    </message>
    <message id="catalogue.msgGesperrt">
        <source>Kuvero ist zurzeit gesperrt. Bitte versuchen Sie es später nochmals oder wenden Sie sich an Ihren Administrator.</source>
        <extracomment>Message when the program is locked for every user.</extracomment>
        <translation>Kuvero est actuellement verrouillé. Veuillez réessayer plus tard ou vous adresser à votre administrateur.</translation>
    </message>
    <message id="catalogue.Meldung nicht mehr anzeigen">
        <source>Meldung nicht mehr anzeigen</source>
        <extracomment>Caption of the message dialog&apos;s check box with which the user switches the message off.</extracomment>
        <translation>Ne plus afficher ce message</translation>
    </message>
    <message id="catalogue.btnAbbrechen">
        <source>Abbrechen</source>
        <extracomment>Caption of the Cancel button of the message dialog, the login and the password dialog.</extracomment>
        <translation>Annuler</translation>
    </message>
    <message id="catalogue.btnAbbruch">
        <source>Abbrechen</source>
        <extracomment>Caption of the Abort button of the message dialog.</extracomment>
        <translation>Abandonner</translation>
    </message>
    <message id="catalogue.btnWiederholen">
        <source>Wiederholen</source>
        <extracomment>Caption of the Retry button of the message dialog.</extracomment>
        <translation>Réessayer</translation>
    </message>
    <message id="catalogue.btnIgnorieren">
        <source>Ignorieren</source>
        <extracomment>Caption of the Ignore button of the message dialog.</extracomment>
        <translation>Ignorer</translation>
    </message>
    <message id="catalogue.btnJa">
        <source>Ja</source>
        <extracomment>Caption of the Yes button of the message dialog.</extracomment>
        <translation>Oui</translation>
    </message>
    <message id="catalogue.btnNein">
        <source>Nein</source>
        <extracomment>Caption of the No button of the message dialog.</extracomment>
        <translation>Non</translation>
    </message>
    <message id="catalogue.btnJaAlle">
        <source>Ja, alle</source>
        <extracomment>Caption of the Yes-to-all button of the message dialog.</extracomment>
        <translation>Oui pour tous</translation>
    </message>
    <message id="catalogue.btnNeinAlle">
        <source>Nein, keine</source>
        <extracomment>Caption of the No-to-all button of the message dialog.</extracomment>
        <translation>Non pour tous</translation>
    </message>
    <message id="catalogue.btnSendeBericht">
        <source>Bericht senden</source>
        <extracomment>Caption of the Send-report button of the message dialog.</extracomment>
        <translation>Envoyer le rapport</translation>
    </message>
    <message id="catalogue.msgReperatur">
        <source>Die Datenbank ist beschädigt und konnte nicht repariert werden. Kuvero wird beendet.</source>
        <extracomment>Message when a damaged database could not be repaired; the path of the database follows.</extracomment>
        <translation>La base de données est endommagée et n&apos;a pas pu être réparée. Kuvero va être fermé.</translation>
    </message>
    <message id="catalogue.Login">
        <source>Anmeldung</source>
        <extracomment>Title of the login dialog.</extracomment>
        <translation>Connexion</translation>
    </message>
    <message id="catalogue.Benutzername">
        <source>Benutzername</source>
        <extracomment>Label of the user name field of the login dialog.</extracomment>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message id="catalogue.Passwort">
        <source>Passwort</source>
        <extracomment>Label of the password field of the login dialog.</extracomment>
        <translation>Mot de passe</translation>
    </message>
    <message id="catalogue.Altes Passwort">
        <source>Altes Passwort</source>
        <extracomment>Label of the old password in the password dialog.</extracomment>
        <translation>Ancien mot de passe</translation>
    </message>
    <message id="catalogue.Neues Passwort">
        <source>Neues Passwort</source>
        <extracomment>Title of the password dialog when a new password is set.</extracomment>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message id="catalogue.Sie haben nicht das richtige Password eingegeben!">
        <source>Sie haben nicht das richtige Passwort eingegeben!</source>
        <extracomment>Login message after a wrong password; the number of attempts left follows.</extracomment>
        <translation>Le mot de passe saisi n&apos;est pas correct !</translation>
    </message>
    <message id="catalogue.Anzahl der verbleibenden Versuche:">
        <source>Anzahl der verbleibenden Versuche:</source>
        <extracomment>Followed by the number of login attempts left.</extracomment>
        <translation>Nombre d&apos;essais restants :</translation>
    </message>
    <message id="catalogue.Sie müssen einen Benutzernamen eingeben">
        <source>Sie müssen einen Benutzernamen eingeben</source>
        <extracomment>Login message when no user name was typed.</extracomment>
        <translation>Vous devez saisir un nom d&apos;utilisateur</translation>
    </message>
    <message id="catalogue.Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen">
        <source>Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen</source>
        <extracomment>Message when a new password is shorter than 6 characters.</extracomment>
        <translation>Seuls les mots de passe d&apos;au moins 6 caractères sont admis</translation>
    </message>
    <message id="catalogue.Sie müssen Ihr Kennwort ändern">
        <source>Sie müssen Ihr Kennwort ändern</source>
        <extracomment>Login message when the account must set a new password.</extracomment>
        <translation>Vous devez changer votre mot de passe</translation>
    </message>
    <message id="catalogue.Es gibt keinen Benutzer mit dem Namen">
        <source>Es gibt keinen Benutzer mit dem Namen</source>
        <extracomment>Login message for an unknown user; the name follows.</extracomment>
        <translation>Il n&apos;existe aucun utilisateur portant le nom</translation>
    </message>
    <message id="catalogue.Das Benutzerkonto wurde deaktiviert.">
        <source>Das Benutzerkonto wurde deaktiviert.</source>
        <extracomment>Login message for a deactivated account.</extracomment>
        <translation>Le compte d&apos;utilisateur a été désactivé.</translation>
    </message>
    <message id="catalogue.Das Benutzerkonto wurde gesperrt.">
        <source>Das Benutzerkonto wurde gesperrt.</source>
        <extracomment>Login message for a locked account.</extracomment>
        <translation>Le compte d&apos;utilisateur a été verrouillé.</translation>
    </message>
    <message id="catalogue.Falsches Passwort">
        <source>Falsches Passwort</source>
        <extracomment>Message when the password confirmation does not match.</extracomment>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message id="catalogue.Passwort bestätigen">
        <source>Passwort bestätigen</source>
        <extracomment>Title of the password confirmation dialog.</extracomment>
        <translation>Confirmer le mot de passe</translation>
    </message>
    <message id="catalogue.Passwort erneut eingeben">
        <source>Passwort erneut eingeben</source>
        <extracomment>Label of the password confirmation dialog&apos;s field.</extracomment>
        <translation>Saisir à nouveau le mot de passe</translation>
    </message>
    <message id="catalogue.AchtungPasswort!">
        <source>Achtung: Merken Sie sich Ihr Passwort gut. Ohne Passwort können Sie sich nicht mehr bei Kuvero anmelden, und auch der Support kann es nicht wiederherstellen.</source>
        <extracomment>Warning of the password dialog about letter case.</extracomment>
        <translation>Attention : retenez bien votre mot de passe. Sans lui, vous ne pourrez plus vous connecter à Kuvero, et le support ne pourra pas non plus le récupérer.</translation>
    </message>
    <message id="catalogue.Datei nicht gefunden">
        <source>Datei nicht gefunden</source>
        <extracomment>Message when a program file is missing; its path follows.</extracomment>
        <translation>Fichier introuvable</translation>
    </message>
    <message id="catalogue.NotAvailable">
        <source>nicht verfügbar</source>
        <extracomment>Shown in place of a program version that cannot be read.</extracomment>
        <translation>non disponible</translation>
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
        <translation>%1 : téléchargement de %2</translation>
    </message>
    <message id="install.step.check">
        <source>%1: Das Setup wird geprüft</source>
        <extracomment>A step of kuvero-start --install. %1: canton code.</extracomment>
        <translation>%1 : vérification du programme d&apos;installation</translation>
    </message>
    <message id="install.step.run">
        <source>%1: Das Setup läuft unter Wine</source>
        <extracomment>A step of kuvero-start --install. %1: canton code.</extracomment>
        <translation>%1 : le programme d&apos;installation s&apos;exécute sous Wine</translation>
    </message>
    <message id="install.result.installed">
        <source>%1: installiert, Version %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: version.</extracomment>
        <translation>%1 : installé, version %2</translation>
    </message>
    <message id="install.result.already">
        <source>%1: schon installiert, Version %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: version.</extracomment>
        <translation>%1 : déjà installé, version %2</translation>
    </message>
    <message id="install.result.notOffered">
        <source>%1: nicht angeboten: %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: the servers&apos; message.</extracomment>
        <translation>%1 : non proposé : %2</translation>
    </message>
    <message id="install.result.failed">
        <source>%1: NICHT installiert: %2</source>
        <extracomment>A line of the summary of kuvero-start --install. %1: canton code, %2: why.</extracomment>
        <translation>%1 : PAS installé : %2</translation>
    </message>
    <message id="install.notInside">
        <source>Das Setup kann hier nicht installiert werden: Wine fehlt, oder die Adresse %1 ist weder https noch auf diesem Computer.</source>
        <extracomment>kuvero-start --install cannot take a canton&apos;s setup. %1: the download address.</extracomment>
        <translation>Le programme d&apos;installation ne peut pas être installé ici : Wine manque, ou l&apos;adresse %1 n&apos;est ni https ni sur cet ordinateur.</translation>
    </message>
    <message id="install.summary">
        <source>Zusammenfassung %1:</source>
        <extracomment>The heading of the summary of kuvero-start --install. %1: the tax year.</extracomment>
        <translation>Résumé %1 :</translation>
    </message>
    <message id="install.progress">
        <source>%1  %2%  %3 von %4  %5/s  noch %6</source>
        <extracomment>The progress line of kuvero-start --install on a terminal. %1: file name, %2: percent (a number, or ?), %3: bytes received, %4: the file&apos;s size, %5: bytes per second (a size), %6: time left (m:ss).</extracomment>
        <translation>%1  %2%  %3 sur %4  %5/s  encore %6</translation>
    </message>
    <message id="install.refused">
        <source>Das Setup %1 wurde bei der Prüfung abgelehnt und nicht ausgeführt (%2). Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>The downloaded setup failed the check before it runs. %1: file name, %2: why.</extracomment>
        <translation>Le programme d&apos;installation %1 a été refusé lors de la vérification et n&apos;a pas été exécuté (%2). Veuillez réessayer plus tard ; si l&apos;erreur persiste, adressez-vous au support.</translation>
    </message>
    <message id="install.step.shareWait">
        <source>%1: Ein anderer Arbeitsplatz lädt das Setup in die Ablage, bitte warten</source>
        <extracomment>A step of kuvero-start --install. %1: canton code.</extracomment>
        <translation>%1 : un autre poste de travail télécharge le programme d&apos;installation dans le partage, veuillez patienter</translation>
    </message>
    <message id="install.step.shareCopy">
        <source>%1: %2 wird aus der Ablage kopiert</source>
        <extracomment>A step of kuvero-start --install. %1: canton code, %2: file name.</extracomment>
        <translation>%1 : copie de %2 depuis le partage</translation>
    </message>
    <message id="install.shareWait">
        <source>Ein anderer Arbeitsplatz lädt das Setup für %1 herunter …</source>
        <extracomment>A note in the selection window while another workstation downloads the setup into the office&apos;s share. %1: canton and year.</extracomment>
        <translation>Un autre poste de travail télécharge le programme d&apos;installation pour %1 …</translation>
    </message>
    <message id="check.run.broken">
        <source>%1 wird nicht gestartet: Die Datei ist nach dem Signieren verändert worden, oder ihre Signatur ist ungültig.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file, changed after it was signed or with a signature that fails.</extracomment>
        <translation>%1 n&apos;est pas lancé : le fichier a été modifié après sa signature, ou sa signature n&apos;est pas valable.</translation>
    </message>
    <message id="check.run.refused">
        <source>%1 wird nicht gestartet: Sein Herausgeber ist nicht bestätigt, und auf diesem Computer laufen nur Setups bestätigter Herausgeber.</source>
        <extracomment>kuvero-start --run-windows; %1: the program file, whose publisher is not confirmed where the administrator allows only confirmed ones.</extracomment>
        <translation>%1 n&apos;est pas lancé : son éditeur n&apos;est pas confirmé, et cet ordinateur n&apos;exécute que les programmes d&apos;installation d&apos;éditeurs confirmés.</translation>
    </message>
    <message id="signature.changed">
        <source>%1 hat sich nach der Prüfung seiner Signatur verändert und wurde verworfen; es wurde nichts installiert. Bitte versuchen Sie es nochmals.</source>
        <extracomment>The downloaded setup changed between its check and its start. %1: file name.</extracomment>
        <translation>%1 a été modifié après la vérification de sa signature et a été rejeté ; rien n&apos;a été installé. Veuillez réessayer.</translation>
    </message>
    <message id="signature.warning">
        <source>Warnung: Installieren Sie dieses Setup nur, wenn Sie sicher wissen, woher es stammt.</source>
        <extracomment>The warning under a setup whose publisher is not confirmed.</extracomment>
        <translation>Avertissement : n&apos;installez ce programme d&apos;installation que si vous savez avec certitude d&apos;où il provient.</translation>
    </message>
    <message id="signature.broken">
        <source>%1 wurde verworfen: Die Datei ist nach dem Signieren verändert worden, oder ihre Signatur ist ungültig. Es wurde nichts installiert. Bitte versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support.</source>
        <extracomment>A downloaded setup changed after signing, or whose signature fails. %1: file name.</extracomment>
        <translation>%1 a été rejeté : le fichier a été modifié après sa signature, ou sa signature n&apos;est pas valable. Rien n&apos;a été installé. Veuillez réessayer plus tard ; si l&apos;erreur persiste, adressez-vous au support.</translation>
    </message>
    <message id="signature.refused">
        <source>%1 wird nicht installiert: Sein Herausgeber ist nicht bestätigt, und auf diesem Computer werden nur Setups bestätigter Herausgeber installiert. Wenden Sie sich an Ihren Administrator.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <extracomment>A setup whose publisher is not confirmed, where the administrator allows only confirmed ones. %1: file name, %2: what is known of its signature (publisher, SHA-256).</extracomment>
        <translation>%1 n&apos;est pas installé : son éditeur n&apos;est pas confirmé, et cet ordinateur n&apos;installe que les programmes d&apos;installation d&apos;éditeurs confirmés. Adressez-vous à votre administrateur.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message id="signature.confirmed">
        <source>Herausgeber: %1 (geprüft)<byte value="xd"/>
SHA-256: %2</source>
        <extracomment>The publisher of a setup whose signature was checked. %1: the publisher (the signer&apos;s organisation), %2: the file&apos;s SHA-256.</extracomment>
        <translation>Éditeur : %1 (vérifié)<byte value="xd"/>
SHA-256 : %2</translation>
    </message>
    <message id="signature.untrusted">
        <source>Herausgeber: %1 (nicht bestätigt: Diesem Herausgeber vertraut dieser Computer nicht)<byte value="xd"/>
SHA-256: %2</source>
        <extracomment>A setup signed by somebody this computer does not trust. %1: the signer&apos;s name, %2: the file&apos;s SHA-256.</extracomment>
        <translation>Éditeur : %1 (non confirmé : cet ordinateur ne fait pas confiance à cet éditeur)<byte value="xd"/>
SHA-256 : %2</translation>
    </message>
    <message id="signature.unsigned">
        <source>Herausgeber: kann nicht geprüft werden (das Setup ist nicht signiert)<byte value="xd"/>
SHA-256: %1</source>
        <extracomment>A setup without a signature. %1: the file&apos;s SHA-256.</extracomment>
        <translation>Éditeur : ne peut pas être vérifié (le programme d&apos;installation n&apos;est pas signé)<byte value="xd"/>
SHA-256 : %1</translation>
    </message>
    <message id="signature.mismatch">
        <source>Die Signatur passt nicht zur Datei: Sie ist nach dem Signieren verändert worden.<byte value="xd"/>
SHA-256: %1</source>
        <extracomment>A setup changed after signing, or whose signature fails. %1: the file&apos;s SHA-256.</extracomment>
        <translation>La signature ne correspond pas au fichier : il a été modifié après sa signature.<byte value="xd"/>
SHA-256 : %1</translation>
    </message>
</context>
</TS>
