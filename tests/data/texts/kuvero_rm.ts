<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="rm_CH" sourcelanguage="de_CH">
<context>
    <name></name>
    <message id="auswahl.labelCH">
        <source>Schweiz </source>
        <translation>Svizra </translation>
    </message>
    <message id="auswahl.labelNTitel">
        <source>Natürliche Personen</source>
        <translation>Persunas natiralas</translation>
    </message>
    <message id="auswahl.labelJTitel">
        <source>Juristische Personen</source>
        <translation>Persunas giuridicas</translation>
    </message>
    <message id="auswahl.exit">
        <source>Abbrechen</source>
        <translation>Interrumper</translation>
    </message>
    <message id="auswahl.title">
        <source>Kuvero - Steuererklärung</source>
        <translation>Kuvero - Decleraziun da taglia</translation>
    </message>
    <message id="auswahl.paketN">
        <source>für natürliche Personen</source>
        <translation>per persunas natiralas</translation>
    </message>
    <message id="auswahl.paketJ">
        <source>für juristische Personen</source>
        <translation>per persunas giuridicas</translation>
    </message>
    <message id="auswahl.sprache">
        <source>Sprache</source>
        <translation>Lingua</translation>
    </message>
    <message id="Steuerjahr">
        <source>Steuerjahr</source>
        <translation>Onn fiscal</translation>
    </message>
    <message id="Steuererklärung">
        <source>Steuererklärung</source>
        <translation>Decleraziun da taglia</translation>
    </message>
    <message id="ausfuehren">
        <source>{kuvero} ausführen</source>
        <translation>Aviar {kuvero}</translation>
    </message>
    <message id="ZH">
        <source>Zürich</source>
        <translation>Turitg</translation>
    </message>
    <message id="GR">
        <source>Graubünden</source>
        <translation>Grischun</translation>
    </message>
    <message id="catalogue.btnJa">
        <source>Ja</source>
        <translation>Gea</translation>
    </message>
    <message id="catalogue.btnNein">
        <source>Nein</source>
        <translation>Na</translation>
    </message>
    <message id="catalogue.btnAbbrechen">
        <source>Abbrechen</source>
        <translation>Interrumper</translation>
    </message>
    <message id="catalogue.btnWiederholen">
        <source>Wiederholen</source>
        <translation>Repeter</translation>
    </message>
    <message id="catalogue.btnIgnorieren">
        <source>Ignorieren</source>
        <translation>Ignorar</translation>
    </message>
</context>
</TS>
