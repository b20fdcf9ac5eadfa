#include "admin/CheckTexts.h"

#include <array>
#include <cstring>

namespace kv {
namespace {

struct Entry {
    const char* id;
    std::array<const char*, 3> text;  // de, fr, it
};

// %1, %2: the values the check fills in (paths, names, numbers).
constexpr Entry kTexts[] = {
    {"advice", {"Abhilfe", "Que faire", "Cosa fare"}},
    {"yes", {"ja", "oui", "sì"}},
    {"no", {"nein", "non", "no"}},
    {"mode.N", {"natürliche Personen", "personnes physiques", "persone fisiche"}},
    {"mode.J", {"juristische Personen", "personnes morales", "persone giuridiche"}},
    // settings files
    {"settings.machine",
     {"Maschineneinstellungen", "Paramètres de la machine", "Impostazioni del computer"}},
    {"settings.user",
     {"Benutzereinstellungen", "Paramètres de l'utilisateur", "Impostazioni dell'utente"}},
    {"file.missing", {"%1 fehlt", "%1 manque", "%1 manca"}},
    {"file.unreadable",
     {"%1 kann nicht gelesen werden", "%1 ne peut pas être lu", "%1 non può essere letto"}},
    {"settings.badlines",
     {"%1: Zeile(n) %2 können nicht gelesen werden und werden übergangen",
      "%1 : ligne(s) %2 illisible(s), ignorée(s)", "%1: riga/e %2 illeggibile/i, ignorata/e"}},
    {"settings.user.new",
     {"%1 (wird beim ersten Start angelegt)", "%1 (sera créé au premier démarrage)",
      "%1 (sarà creato al primo avvio)"}},
    {"advice.machine.missing",
     {"Datei mit Pfad_N, Pfad_J, DB_Pfad_N und DB_Pfad_J anlegen (man kuvero-start)",
      "créer le fichier avec Pfad_N, Pfad_J, DB_Pfad_N et DB_Pfad_J (man kuvero-start)",
      "creare il file con Pfad_N, Pfad_J, DB_Pfad_N e DB_Pfad_J (man kuvero-start)"}},
    {"advice.readable",
     {"Leserecht geben (chmod a+r) oder Besitzer prüfen",
      "donner le droit de lecture (chmod a+r) ou vérifier le propriétaire",
      "concedere il diritto di lettura (chmod a+r) o verificare il proprietario"}},
    {"advice.badlines",
     {"Zeilen im Format \"Name\"=\"Wert\" unter [HKEY_…\\SOFTWARE\\Corvana\\Kuvero] schreiben",
      "écrire les lignes sous la forme \"Nom\"=\"Valeur\" sous [HKEY_…\\SOFTWARE\\Corvana\\Kuvero]",
      "scrivere le righe nel formato \"Nome\"=\"Valore\" sotto "
      "[HKEY_…\\SOFTWARE\\Corvana\\Kuvero]"}},
    // folders
    {"folder.install",
     {"Installationsordner (%1)", "Dossier d'installation (%1)", "Cartella d'installazione (%1)"}},
    {"folder.database",
     {"Datenbankordner (%1)", "Dossier des bases de données (%1)",
      "Cartella delle banche dati (%1)"}},
    {"folder.pictures",
     {"Bilderordner (%1)", "Dossier des images (%1)", "Cartella delle immagini (%1)"}},
    {"folder.notset", {"%1 ist nicht eingetragen", "%1 n'est pas renseigné", "%1 non è impostato"}},
    {"folder.fallback",
     {"%1 ist nicht eingetragen; verwendet wird %2", "%1 n'est pas renseigné ; %2 est utilisé",
      "%1 non è impostato; si usa %2"}},
    {"folder.missing", {"%1 fehlt", "%1 manque", "%1 manca"}},
    {"advice.folder.set",
     {"%1 in den Maschineneinstellungen eintragen",
      "renseigner %1 dans les paramètres de la machine",
      "impostare %1 nelle impostazioni del computer"}},
    {"advice.folder.missing",
     {"Ordner anlegen oder Eintrag %1 berichtigen; bei einem Dateiserver die Verbindung prüfen",
      "créer le dossier ou corriger %1 ; pour un serveur de fichiers, vérifier la connexion",
      "creare la cartella o correggere %1; per un file server verificare la connessione"}},
    {"advice.pictures",
     {"Installation wiederholen; ohne Bilder erscheint das Fenster leer",
      "réinstaller ; sans images la fenêtre apparaît vide",
      "reinstallare; senza immagini la finestra appare vuota"}},
    // databases
    {"database", {"Datenbank %1", "Base de données %1", "Banca dati %1"}},
    {"database.missing",
     {"%1 fehlt (Database not found)", "%1 manque (Database not found)",
      "%1 manca (Database not found)"}},
    {"database.ok",
     {"%1: öffnet, unbeschädigt, Tabellen vollständig", "%1 : s'ouvre, intacte, tables complètes",
      "%1: si apre, integra, tabelle complete"}},
    {"database.damaged",
     {"%1 ist beschädigt: %2", "%1 est endommagée : %2", "%1 è danneggiata: %2"}},
    {"database.table",
     {"%1: Tabelle %2 fehlt", "%1 : la table %2 manque", "%1: manca la tabella %2"}},
    {"database.readonly",
     {"%1 ist nicht beschreibbar", "%1 n'est pas accessible en écriture", "%1 non è scrivibile"}},
    {"database.unreadable",
     {"%1 kann nicht gelesen werden (Besitzer %2, Rechte %3)",
      "%1 ne peut pas être lue (propriétaire %2, droits %3)",
      "%1 non può essere letta (proprietario %2, diritti %3)"}},
    {"database.busy",
     {"%1 wird von einem anderen Programm gesperrt: %2",
      "%1 est verrouillée par un autre programme : %2", "%1 è bloccata da un altro programma: %2"}},
    {"database.error",
     {"%1 kann nicht geöffnet werden: %2", "%1 ne peut pas être ouverte : %2",
      "%1 non può essere aperta: %2"}},
    {"advice.database.unreadable",
     {"dem Benutzer Lese- und Schreibrecht auf die Datei geben (chown, chmod); die Datei ist nicht "
      "beschädigt, und der Programmstart ändert daran nichts",
      "donner à l'utilisateur le droit de lecture et d'écriture sur le fichier (chown, chmod) ; le "
      "fichier n'est pas endommagé, et démarrer le programme n'y change rien",
      "concedere all'utente il diritto di lettura e scrittura sul file (chown, chmod); il file non "
      "è danneggiato, e avviare il programma non cambia nulla"}},
    {"advice.database.busy",
     {"das andere Programm beenden (auch auf anderen Arbeitsplätzen, etwa ein Kantonsprogramm) und "
      "die Prüfung wiederholen; die Datei ist deswegen nicht beschädigt",
      "quitter l'autre programme (aussi sur d'autres postes, p. ex. un programme cantonal) et "
      "refaire la vérification ; le fichier n'est pas endommagé pour autant",
      "chiudere l'altro programma (anche su altre postazioni, p. es. un programma cantonale) e "
      "ripetere la verifica; il file non è per questo danneggiato"}},
    {"advice.database.error",
     {"Datenträger oder Verbindung zum Dateiserver prüfen und die Prüfung wiederholen",
      "vérifier le support de données ou la connexion au serveur de fichiers et refaire la "
      "vérification",
      "verificare il supporto dati o la connessione al file server e ripetere la verifica"}},
    {"advice.database.missing",
     {"Datenbank aus der Installation oder einer Sicherung zurückholen",
      "récupérer la base de données de l'installation ou d'une sauvegarde",
      "recuperare la banca dati dall'installazione o da un backup"}},
    {"advice.database.damaged",
     {"Programm starten: es repariert die Datei und legt eine Kopie in BACKUP ab; hilft das nicht, "
      "Sicherung zurückholen",
      "démarrer le programme : il répare le fichier et en garde une copie dans BACKUP ; sinon "
      "restaurer une sauvegarde",
      "avviare il programma: ripara il file e ne tiene una copia in BACKUP; altrimenti "
      "ripristinare un backup"}},
    {"advice.database.table",
     {"Datenbank aus der Installation neu einspielen",
      "réinstaller la base de données depuis l'installation",
      "reinstallare la banca dati dall'installazione"}},
    {"advice.database.readonly",
     {"Schreibrecht auf Datei und Ordner geben (SQLite legt daneben ein Journal an)",
      "donner le droit d'écriture sur le fichier et le dossier (SQLite y crée un journal)",
      "concedere il diritto di scrittura su file e cartella (SQLite vi crea un journal)"}},
    // users
    {"users", {"Benutzerverwaltung", "Gestion des utilisateurs", "Gestione utenti"}},
    {"users.single",
     {"keine (BKTO.tax fehlt: Einzelplatz ohne Anmeldung)",
      "aucune (BKTO.tax absent : poste sans connexion)",
      "nessuna (BKTO.tax assente: postazione senza accesso)"}},
    {"users.state",
     {"%1: %2 Benutzer, Programm gesperrt: %3", "%1 : %2 utilisateurs, programme verrouillé : %3",
      "%1: %2 utenti, programma bloccato: %3"}},
    {"advice.users.locked",
     {"nur Benutzer der Gruppe 1 können das Programm starten; Sperre in der Benutzerverwaltung "
      "aufheben",
      "seuls les utilisateurs du groupe 1 peuvent démarrer ; lever le verrou dans la gestion des "
      "utilisateurs",
      "solo gli utenti del gruppo 1 possono avviare; togliere il blocco nella gestione utenti"}},
    // catalogue
    {"catalogue", {"Textkatalog", "Catalogue de textes", "Catalogo dei testi"}},
    {"catalogue.missing",
     {"SprachWahl.xml fehlt in %1 und %2", "SprachWahl.xml manque dans %1 et %2",
      "SprachWahl.xml manca in %1 e %2"}},
    {"catalogue.broken",
     {"%1 ist kein lesbares XML: %2", "%1 n'est pas un XML lisible : %2",
      "%1 non è un XML leggibile: %2"}},
    {"advice.catalogue",
     {"SprachWahl.xml aus der Installation zurückholen; sonst fehlen Texte in den Dialogen",
      "récupérer SprachWahl.xml de l'installation ; sinon les dialogues n'ont pas de textes",
      "recuperare SprachWahl.xml dall'installazione; altrimenti i dialoghi sono senza testi"}},
    // canton programs
    {"programs",
     {"Kantonsprogramme %1 (%2)", "Programmes cantonaux %1 (%2)", "Programmi cantonali %1 (%2)"}},
    {"programs.found", {"%1 von 27: %2", "%1 sur 27 : %2", "%1 su 27: %2"}},
    {"programs.none", {"keine in %1", "aucun dans %1", "nessuno in %1"}},
    {"advice.programs",
     {"Kantonsprogramme installieren oder im Fenster herunterladen",
      "installer les programmes cantonaux ou les télécharger depuis la fenêtre",
      "installare i programmi cantonali o scaricarli dalla finestra"}},
    // wine
    {"wine", {"Wine", "Wine", "Wine"}},
    {"wine.state",
     {"%1, 64 Bit: %2, 32 Bit: %3, Präfix: %4", "%1, 64 bits : %2, 32 bits : %3, préfixe : %4",
      "%1, 64 bit: %2, 32 bit: %3, prefisso: %4"}},
    {"wine.prefix.new",
     {"%1 (wird beim ersten Start angelegt)", "%1 (sera créé au premier démarrage)",
      "%1 (sarà creato al primo avvio)"}},
    {"wine.missing", {"nicht installiert", "pas installé", "non installato"}},
    {"wine.needed",
     {"nicht installiert; %1 Kantonsprogramm(e) sind Windows-Programme",
      "pas installé ; %1 programme(s) cantonal(aux) sont des programmes Windows",
      "non installato; %1 programma/i cantonale/i sono programmi Windows"}},
    {"wine.no32",
     {"%1; %2 ist ein 32-Bit-Programm, das hier nicht laufen kann",
      "%1 ; %2 est un programme 32 bits qui ne peut pas fonctionner ici",
      "%1; %2 è un programma a 32 bit che qui non può funzionare"}},
    {"advice.wine",
     {"Pakete wine und wine64 installieren (apt install wine wine64)",
      "installer les paquets wine et wine64 (apt install wine wine64)",
      "installare i pacchetti wine e wine64 (apt install wine wine64)"}},
    {"advice.wine.optional",
     {"nur für Windows-Kantonsprogramme nötig: apt install wine wine64",
      "nécessaire seulement pour les programmes cantonaux Windows : apt install wine wine64",
      "necessario solo per i programmi cantonali Windows: apt install wine wine64"}},
    {"wine.broken", {"%1 startet nicht: %2", "%1 ne démarre pas : %2", "%1 non si avvia: %2"}},
    {"advice.wine.broken",
     {"Wine neu installieren (apt install --reinstall wine wine64); kann das System keine "
      "32-Bit-Programme ausführen, das Paket wine32 entfernen",
      "réinstaller Wine (apt install --reinstall wine wine64) ; si le système n'exécute pas de "
      "programmes 32 bits, retirer le paquet wine32",
      "reinstallare Wine (apt install --reinstall wine wine64); se il sistema non esegue "
      "programmi a 32 bit, rimuovere il pacchetto wine32"}},
    {"advice.wine32",
     {"die 64-Bit-Ausgabe des Kantonsprogramms installieren",
      "installer la version 64 bits du programme cantonal",
      "installare la versione a 64 bit del programma cantonale"}},
    // per-user copy
    {"usercopy",
     {"Persönliche Datenbankkopie", "Copie personnelle des bases de données",
      "Copia personale delle banche dati"}},
    {"usercopy.unused",
     {"nicht verwendet: es wird direkt in %1 gearbeitet",
      "non utilisée : travail directement dans %1", "non usata: si lavora direttamente in %1"}},
    {"usercopy.used", {"%1", "%1", "%1"}},
    {"usercopy.new",
     {"%1 (wird beim nächsten Start angelegt)", "%1 (sera créée au prochain démarrage)",
      "%1 (sarà creata al prossimo avvio)"}},
    // servers
    {"network", {"Netzwerkbibliothek", "Bibliothèque réseau", "Libreria di rete"}},
    {"network.missing",
     {"libcurl kann nicht geladen werden: %1", "libcurl ne peut pas être chargée : %1",
      "impossibile caricare libcurl: %1"}},
    {"advice.network",
     {"Paket libcurl4 installieren; ohne libcurl sind keine Downloads möglich",
      "installer le paquet libcurl4 ; sans libcurl pas de téléchargement",
      "installare il pacchetto libcurl4; senza libcurl nessun download"}},
    {"serverlist",
     {"Download-Serverliste", "Liste des serveurs de téléchargement",
      "Elenco dei server di download"}},
    {"serverlist.ok", {"%1: %2 Server", "%1 : %2 serveur(s)", "%1: %2 server"}},
    {"serverlist.empty", {"%1 antwortet nicht", "%1 ne répond pas", "%1 non risponde"}},
    {"server", {"Download-Server %1", "Serveur de téléchargement %1", "Server di download %1"}},
    {"server.ok", {"antwortet", "répond", "risponde"}},
    {"server.silent",
     {"antwortet nicht innerhalb von %1 s", "ne répond pas en %1 s", "non risponde entro %1 s"}},
    {"advice.server",
     {"Netzwerk, Proxy (http_proxy, https_proxy) und Firewall prüfen; ohne Server sind keine "
      "Downloads möglich",
      "vérifier le réseau, le proxy (http_proxy, https_proxy) et le pare-feu ; sans serveur pas de "
      "téléchargement",
      "verificare rete, proxy (http_proxy, https_proxy) e firewall; senza server nessun download"}},
    {"servers.notasked",
     {"Nicht gefragte Download-Server", "Serveurs de téléchargement non interrogés",
      "Server di download non interrogati"}},
    {"servers.notasked.detail",
     {"die Zeit für alle Server (%1 s) ist um; nicht gefragt: %2",
      "le temps pour tous les serveurs (%1 s) est écoulé ; non interrogés : %2",
      "il tempo per tutti i server (%1 s) è scaduto; non interrogati: %2"}},
    {"advice.servers.notasked",
     {"Serverliste prüfen: Einträge, die nicht antworten, verzögern jede Download-Anfrage",
      "vérifier la liste des serveurs : les entrées qui ne répondent pas retardent chaque demande "
      "de téléchargement",
      "verificare l'elenco dei server: le voci che non rispondono ritardano ogni richiesta di "
      "download"}},
    // setup values: our machine file or the Wine prefix's registry. %1: the value as used, %2:
    // the view ("32 Bit", "64 Bit"), %3: the value as Wine's registry holds it (origin.unusable:
    // %1 the view, %2 Wine's value)
    {"origin", {"Einstellung %1", "Paramètre %1", "Impostazione %1"}},
    {"origin.ours",
     {"aus den Maschineneinstellungen: %1", "des paramètres de la machine : %1",
      "dalle impostazioni del computer: %1"}},
    {"origin.both",
     {"aus den Maschineneinstellungen: %1 (die Wine-Registry, %2, hat %3; nicht verwendet)",
      "des paramètres de la machine : %1 (le registre de Wine, %2, contient %3 ; non utilisé)",
      "dalle impostazioni del computer: %1 (il registro di Wine, %2, contiene %3; non usato)"}},
    {"origin.wine",
     {"aus der Wine-Registry (%2): %1", "du registre de Wine (%2) : %1",
      "dal registro di Wine (%2): %1"}},
    {"origin.wine.path",
     {"aus der Wine-Registry (%2): %3, das ist %1", "du registre de Wine (%2) : %3, soit %1",
      "dal registro di Wine (%2): %3, cioè %1"}},
    {"origin.unusable",
     {"in der Wine-Registry (%1): %2 benennt keinen Ordner in Wine (nicht verwendet)",
      "dans le registre de Wine (%1) : %2 ne désigne aucun dossier de Wine (non utilisé)",
      "nel registro di Wine (%1): %2 non indica alcuna cartella di Wine (non usato)"}},
    {"advice.origin.unusable",
     {"den Wert in den Maschineneinstellungen eintragen oder das Windows-Setup wiederholen",
      "renseigner la valeur dans les paramètres de la machine ou relancer l'installation Windows",
      "impostare il valore nelle impostazioni del computer o ripetere l'installazione Windows"}},
    {"view.32", {"32 Bit", "32 bits", "32 bit"}},
    {"view.64", {"64 Bit", "64 bits", "64 bit"}},
    // kuvero-start --run-windows. %1: the program, %2: its exit code
    {"run.usage",
     {"--run-windows braucht eine Windows-Programmdatei, z. B. --run-windows ~/Downloads/Setup.exe",
      "--run-windows attend un fichier de programme Windows, p. ex. --run-windows "
      "~/Downloads/Setup.exe",
      "--run-windows richiede un file di programma Windows, p. es. --run-windows "
      "~/Downloads/Setup.exe"}},
    {"run.notwindows",
     {"%1 ist kein Windows-Programm.", "%1 n'est pas un programme Windows.",
      "%1 non è un programma Windows."}},
    {"run.ended",
     {"%1 endete mit dem Code %2.", "%1 s'est terminé avec le code %2.",
      "%1 è terminato con il codice %2."}},
    {"run.crashed",
     {"%1 ist abgestürzt (Ausnahme %2).", "%1 s'est arrêté brutalement (exception %2).",
      "%1 si è interrotto in modo anomalo (eccezione %2)."}},
    // support log
    {"log", {"Supportprotokoll", "Journal de support", "Registro di supporto"}},
    {"log.state", {"%1 (%2 Bytes)", "%1 (%2 octets)", "%1 (%2 byte)"}},
    {"log.new", {"%1 (noch leer)", "%1 (encore vide)", "%1 (ancora vuoto)"}},
};

}  // namespace

QString CheckText(const char* id, int language) {
    const int index = language >= 1 && language <= 3 ? language - 1 : 0;
    for (const Entry& entry : kTexts) {
        if (std::strcmp(entry.id, id) == 0) return QString::fromUtf8(entry.text[index]);
    }
    return QString::fromLatin1(id);
}

}  // namespace kv
