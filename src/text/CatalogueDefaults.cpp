#include "text/Catalogue.h"
#include "text/Texts.h"

namespace kv {
namespace {

// The text of every key of the family's catalogue, in the translation files under the id
// "catalogue.<key>": what a catalogue that lacks the key, or its text in a language, shows. The
// German wording is the one the family's catalogues have. The list is read by the translation
// tools only: the compiled translations hold these ids and no other "catalogue." one.
[[maybe_unused]] const char* const kCatalogueTexts[] = {
    //: Message when the program is locked for every user.
    //% "Kuvero ist zurzeit gesperrt. Bitte versuchen Sie es später nochmals oder wenden Sie sich "
    //% "an Ihren Administrator."
    QT_TRID_NOOP("catalogue.msgGesperrt"),
    //: Caption of the message dialog's check box with which the user switches the message off.
    //% "Meldung nicht mehr anzeigen"
    QT_TRID_NOOP("catalogue.Meldung nicht mehr anzeigen"),
    //: Caption of the Cancel button of the message dialog, the login and the password dialog.
    //% "Abbrechen"
    QT_TRID_NOOP("catalogue.btnAbbrechen"),
    //: Caption of the Abort button of the message dialog.
    //% "Abbrechen"
    QT_TRID_NOOP("catalogue.btnAbbruch"),
    //: Caption of the Retry button of the message dialog.
    //% "Wiederholen"
    QT_TRID_NOOP("catalogue.btnWiederholen"),
    //: Caption of the Ignore button of the message dialog.
    //% "Ignorieren"
    QT_TRID_NOOP("catalogue.btnIgnorieren"),
    //: Caption of the Yes button of the message dialog.
    //% "Ja"
    QT_TRID_NOOP("catalogue.btnJa"),
    //: Caption of the No button of the message dialog.
    //% "Nein"
    QT_TRID_NOOP("catalogue.btnNein"),
    //: Caption of the Yes-to-all button of the message dialog.
    //% "Ja, alle"
    QT_TRID_NOOP("catalogue.btnJaAlle"),
    //: Caption of the No-to-all button of the message dialog.
    //% "Nein, keine"
    QT_TRID_NOOP("catalogue.btnNeinAlle"),
    //: Caption of the Send-report button of the message dialog.
    //% "Bericht senden"
    QT_TRID_NOOP("catalogue.btnSendeBericht"),
    //: Message when a damaged database could not be repaired; the path of the database follows.
    //% "Die Datenbank ist beschädigt und konnte nicht repariert werden. Kuvero wird beendet."
    QT_TRID_NOOP("catalogue.msgReperatur"),
    //: Title of the login dialog.
    //% "Anmeldung"
    QT_TRID_NOOP("catalogue.Login"),
    //: Label of the user name field of the login dialog.
    //% "Benutzername"
    QT_TRID_NOOP("catalogue.Benutzername"),
    //: Label of the password field of the login dialog.
    //% "Passwort"
    QT_TRID_NOOP("catalogue.Passwort"),
    //: Label of the old password in the password dialog.
    //% "Altes Passwort"
    QT_TRID_NOOP("catalogue.Altes Passwort"),
    //: Title of the password dialog when a new password is set.
    //% "Neues Passwort"
    QT_TRID_NOOP("catalogue.Neues Passwort"),
    //: Login message after a wrong password; the number of attempts left follows.
    //% "Sie haben nicht das richtige Passwort eingegeben!"
    QT_TRID_NOOP("catalogue.Sie haben nicht das richtige Password eingegeben!"),
    //: Followed by the number of login attempts left.
    //% "Anzahl der verbleibenden Versuche:"
    QT_TRID_NOOP("catalogue.Anzahl der verbleibenden Versuche:"),
    //: Login message when no user name was typed.
    //% "Sie müssen einen Benutzernamen eingeben"
    QT_TRID_NOOP("catalogue.Sie müssen einen Benutzernamen eingeben"),
    //: Message when a new password is shorter than 6 characters.
    //% "Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen"
    QT_TRID_NOOP("catalogue.Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen"),
    //: Login message when the account must set a new password.
    //% "Sie müssen Ihr Kennwort ändern"
    QT_TRID_NOOP("catalogue.Sie müssen Ihr Kennwort ändern"),
    //: Login message for an unknown user; the name follows.
    //% "Es gibt keinen Benutzer mit dem Namen"
    QT_TRID_NOOP("catalogue.Es gibt keinen Benutzer mit dem Namen"),
    //: Login message for a deactivated account.
    //% "Das Benutzerkonto wurde deaktiviert."
    QT_TRID_NOOP("catalogue.Das Benutzerkonto wurde deaktiviert."),
    //: Login message for a locked account.
    //% "Das Benutzerkonto wurde gesperrt."
    QT_TRID_NOOP("catalogue.Das Benutzerkonto wurde gesperrt."),
    //: Message when the password confirmation does not match.
    //% "Falsches Passwort"
    QT_TRID_NOOP("catalogue.Falsches Passwort"),
    //: Title of the password confirmation dialog.
    //% "Passwort bestätigen"
    QT_TRID_NOOP("catalogue.Passwort bestätigen"),
    //: Label of the password confirmation dialog's field.
    //% "Passwort erneut eingeben"
    QT_TRID_NOOP("catalogue.Passwort erneut eingeben"),
    //: Warning of the password dialog about letter case.
    //% "Achtung: Merken Sie sich Ihr Passwort gut. Ohne Passwort können Sie sich nicht mehr bei "
    //% "Kuvero anmelden, und auch der Support kann es nicht wiederherstellen."
    QT_TRID_NOOP("catalogue.AchtungPasswort!"),
    //: Message when a program file is missing; its path follows.
    //% "Datei nicht gefunden"
    QT_TRID_NOOP("catalogue.Datei nicht gefunden"),
    //: Shown in place of a program version that cannot be read.
    //% "nicht verfügbar"
    QT_TRID_NOOP("catalogue.NotAvailable"),
};

const QString kPrefix = QStringLiteral("catalogue.");

}  // namespace

QString CatalogueDefault(const QString& key, int language) {
    // A key outside the family's catalogue has no text there.
    return TextIn(language, (kPrefix + key).toUtf8().constData());
}

}  // namespace kv
