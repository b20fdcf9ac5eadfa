#include "text/BuiltinText.h"

#include <QHash>
#include <array>

#include "base/AppState.h"
#include "platform/Environment.h"
#include "text/Languages.h"

namespace kv {
namespace {

struct Entry {
    const char16_t* key;
    const char16_t* german;
    const char16_t* french;
    const char16_t* italian;
};

// The canton names, keyed by canton code.
constexpr std::array kCantonNames{
    Entry{u"AG", u"Aargau", u"Argovie", u"Argovia"},
    Entry{u"AI", u"Appenzell I.Rh.", u"Appenzell Rh. Int.", u"Appenzello interno"},
    Entry{u"AR", u"Appenzell A.Rh.", u"Appenzell Rh. Ext.", u"Appenzello esterno"},
    Entry{u"BE", u"Bern", u"Berne", u"Berna"},
    Entry{u"BL", u"Basel-Land", u"Bâle-Campagne", u"Basilea Campagna"},
    Entry{u"BS", u"Basel-Stadt", u"Bâle-Ville", u"Basilea Città"},
    Entry{u"FR", u"Freiburg", u"Fribourg", u"Fribourgo"},
    Entry{u"GE", u"Genf", u"Genève", u"Ginevra"},
    Entry{u"GL", u"Glarus", u"Glaris", u"Glarona"},
    Entry{u"GR", u"Graubünden", u"Grisons", u"Grigioni"},
    Entry{u"JU", u"Jura", u"Jura", u"Giura"},
    Entry{u"LU", u"Luzern", u"Lucerne", u"Lucerna"},
    Entry{u"NE", u"Neuenburg", u"Neuchâtel", u"Neuchâtel"},
    Entry{u"NW", u"Nidwalden", u"Nidwald", u"Nidvaldo"},
    Entry{u"OW", u"Obwalden", u"Obwald", u"Obvaldo"},
    Entry{u"SG", u"St.Gallen", u"Saint-Gall", u"San Gallo"},
    Entry{u"SH", u"Schaffhausen", u"Schaffhouse", u"Sciaffusa"},
    Entry{u"SO", u"Solothurn", u"Soleure", u"Soletta"},
    Entry{u"SZ", u"Schwyz", u"Schwytz", u"Svitto"},
    Entry{u"TG", u"Thurgau", u"Thurgovie", u"Turgovia"},
    Entry{u"TI", u"Tessin", u"Tessin", u"Ticino"},
    Entry{u"UR", u"Uri", u"Uri", u"Uri"},
    Entry{u"VD", u"Waadt", u"Vaud", u"Vaud"},
    Entry{u"VS", u"Wallis", u"Valais", u"Vallese"},
    Entry{u"ZG", u"Zug", u"Zoug", u"Zugo"},
    Entry{u"ZH", u"Zürich", u"Zurich", u"Zurigo"},
    Entry{u"FL", u"Liechtenstein", u"Liechtenstein", u"Liechtenstein"},
};

// Captions, questions and messages. The texts are the product's own wording and stay exactly as
// they were shipped, slips included ("d'mpôt"); trailing blanks and the no-break space at the
// end of the French "nichtmoeglich" belong to the texts.
constexpr std::array kMessages{
    Entry{u"Steuerjahr", u"Steuerjahr", u"Période fiscale", u"Periodo fiscale"},
    Entry{u"Steuererklärung", u"Steuererklärung", u"Déclaration d'mpôt", u"Dichiarazione d'mposta"},
    Entry{u"ausfuehren", u"{kuvero} ausführen", u"Lancer {kuvero}", u"Lanciare {kuvero}"},
    Entry{u"herunterladen", u"{kuvero} herunterladen und installieren",
          u"Télécharger et installer {kuvero}", u"Scaricare e installare {kuvero}"},
    Entry{u"Webupdate Start1",
          u"Kuvero wird jetzt geschlossen, um mit der Aktualisierung zu beginnen.",
          u"Kuvero sera fermée pour commencer le processus de mise à jour.",
          u"Kuvero ora sarà chiuso per iniziare il processo d'aggiornamento."},
    Entry{u"Webupdate Start2",
          u"Falls Sie Kuvero im Netzwerk verwenden, stellen Sie bitte sicher, dass keine weiteren "
          u"Benutzer aktiv sind. ",
          u"Si vous employez ce programme sur le réseau, veuillez vous assurer qu'aucun autre "
          u"utilisateur emploie ce programme.",
          u"Se usate il programma in una rete, assicurisi prego che tutte le altre sessioni attive "
          u"sono fermate prima di continuare. "},
    Entry{u"btnAbbrechen", u"&Abbrechen", u"&Annuler", u"&Esci"},
    Entry{u"NotAvailable", u"1", u"2", u"3"},
    Entry{u"keineVerbindung", u"Die Verbindung zum Download Server kann nicht hergestellt werden.",
          u"La connexion avec notre serveur de téléchargements ne peut être établie. Merci de "
          u"vérifier votre connexion internet.",
          u"La connessione al nostro server di download non può essere stabilita. Grazie per "
          u"verificare la Sua connessione a Internet."},
    Entry{u"nichtmoeglich", u"Fehler beim Herunterladen", u"Erreur lors du téléchargement\u00A0",
          u"Errore durante il download"},
    Entry{u"defnochnichtvorhanden",
          u"Die definitiven Formulare für {KT} sind derzeit noch nicht verfügbar. Bitte versuchen "
          u"Sie es später nochmals.",
          u"Les formulaires définitifs pour {KT} ne sont pas encore disponibles. Veuillez "
          u"reessayer plus tard.",
          u"I moduli definitivi per {KT} non sono ancora disponibili. Si prega di riprovare più "
          u"tardi."},
    Entry{u"mnuBEnat", u"Natürliche Personen", u"Personnes physiques", u"Persone fisiche"},
    Entry{u"defnochnichtvorhandentitel", u"Update Manager", u"Gestionnaire de mise à jour",
          u"Update Manager"},
    Entry{u"abfrageNachDefFormular",
          u"Das installierte Modul enthält nur den unterjährigen Formularsatz. Möchten Sie prüfen "
          u"ob die definitiven Formulare online verfügbar sind?",
          u"La version installée ne contient que les formulaires inférieurs à une année. "
          u"Souhaitez-vous vérifier si les formulaires définitifs sont disponibles en ligne?",
          u"La versione installata contiene solo i moduli per gli dichiarazioni inferiore ad un "
          u"anno. Vuole verificare se i moduli definitivi sono disponibili on-line?"},
    Entry{u"abfrageNachDefFormularTitel", u"Update Manager", u"Gestionnaire de mise à jour",
          u"Update Manager"},
    Entry{u"Datenmigration",
          u"Möchten Sie die Datenmigration von abx-tax.pro in Kuvero durchführen?",
          u"Voulez-vous démarrer la migration d'abx-tax.pro dans Kuvero ?",
          u"Vuole avviare la migrazione dei dati da abx-tax.pro in Kuvero?"},
    Entry{u"Datenmigrationabgeschlossen",
          u"Die Datenmigration von abx-tax.pro in Kuvero wurde erfolgreich abgeschlossen.",
          u"La migration d'abx-tax.pro s'est faite correctement",
          u"La migrazione dei dati da abx-tax.pro in Kuvero è stata completata con successo."},
    Entry{u"DatenmigrationFehler",
          u"Bei der Datenmigration von abx-tax.pro in Kuvero sind Fehler aufgetreten. Möchten Sie "
          u"das Fehlerprotokoll einsehen?",
          u"Des erreurs se sont produites lors de la migration d'abx-tax.pro dans Kuvero. "
          u"Aimeriez-vous consulter le protocole d'erreur?",
          u"Durante la migrazione dei dati da abx-tax.pro in Kuvero si sono verificati degli "
          u"errori. Vuole consultare il protocollo degli errori?"},
    // Four lines joined by a bare carriage return, with an empty line before the last one, as the
    // plain information box of the virtualisation repair shows them.
    Entry{u"Virtualisierung",
          u"Kuvero hat festgestellt, dass die Datenbanken vom Betriebsystem virtualisiert wurden, "
          u"\r"
          u"da die Datenbanken an einem Ort ohne ausreichende Berechtigungen installiert wurden."
          u"\r"
          u"Das Problem wurde nun automatisch behoben."
          u"\r\r"
          u"Um den Vorgang abzuschliessen, benötigt Kuvero eine Administrationsberechtigungen.",
          u"Kuvero a constaté que les bases de données ont été virtualisées par le système "
          u"\r"
          u"d 'exploitation car le chemin de base de données se réfère au répertoire où il "
          u"n\u2019y a"
          u"\r"
          u"pas de privilèges suffisants. Le problème a été résolu automatiquement."
          u"\r\r"
          u"Pour compléter le processus, Kuvero requiert une autorisation de l'administration.",
          u"Kuvero ha trovato che i database sono stati virtualizzati dal sistema operativo, "
          u"perché il "
          u"\r"
          u"percorso del database si riferisce alla directory in cui non ci sono privilegi "
          u"sufficienti."
          u"\r"
          u"Il problema ora è risolto automaticamente."
          u"\r\r"
          u"Per completare il processo,  Kuvero richiede l'autorizzazione amministrativa."},
};

using Table = QHash<QString, QString>;

template <std::size_t N>
void addColumn(Table& table, const std::array<Entry, N>& entries, const char16_t* Entry::*column) {
    for (const Entry& entry : entries)
        table.insert(QString::fromUtf16(entry.key), QString::fromUtf16(entry.*column));
}

Table buildTable(const char16_t* Entry::*column) {
    Table table;
    addColumn(table, kCantonNames, column);
    addColumn(table, kMessages, column);
    return table;
}

const Table* tableFor(int language) {
    static const Table german = buildTable(&Entry::german);
    static const Table french = buildTable(&Entry::french);
    static const Table italian = buildTable(&Entry::italian);
    switch (language) {
        case 1:
            return &german;
        case 2:
            return &french;
        case 3:
            return &italian;
        default:
            return nullptr;
    }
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
    const Table* table = tableFor(language);
    return table ? table->value(key) : QString();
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
    return LanguageOfSystemId(SystemLanguageId()).codeText();
}

}  // namespace kv
