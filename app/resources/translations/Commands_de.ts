<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>GuiKX38x</name>
    <message>
        <source>Value not valid.</source>
        <translation>ungültiger Wert.</translation>
    </message>
    <message>
        <source>Frequency out of correction-factor range</source>
        <translation>Frequenz außerhalb des Bereiches der Korrekturfaktor</translation>
    </message>
    <message>
        <source>Value out of range</source>
        <translation>Wert aus dem Bereich</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>An</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Los</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Halten</translation>
    </message>
    <message>
        <source>Probe: </source>
        <translation>Sonde:</translation>
    </message>
    <message>
        <source>FW: </source>
        <translation>FW:</translation>
    </message>
    <message>
        <source>SW Release: </source>
        <translation>SW Ausgabe:</translation>
    </message>
    <message>
        <source>Setup Release: </source>
        <translation>Setup Ausgabe:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Sure to switch WinKX380 OFF?</source>
        <translation>Sicher um 'WinKX380' auszuschalten?</translation>
    </message>
    <message>
        <source>Language changed.</source>
        <translation>Sprache verändert.</translation>
    </message>
    <message>
        <source>Software needs to be restarted</source>
        <translation>Software muss neu gestartet werden</translation>
    </message>
</context>
</TS>
