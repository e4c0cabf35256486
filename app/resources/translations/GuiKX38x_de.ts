<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>GuiKX38x</name>
    <message>
        <source>MainWindow</source>
        <translation>Hauptfenster</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Durchschnitt</translation>
    </message>
    <message>
        <source>Measurements log</source>
        <translation>Messdaten</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Release</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Serien Nummer</translation>
    </message>
    <message>
        <source>Battery Voltage</source>
        <translation>Batterie Spannung</translation>
    </message>
    <message>
        <source>Minimized UI</source>
        <translation>Minimal UI</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Calibration Date</source>
        <translation>Kalibrierdatum</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Sprachen</translation>
    </message>
    <message>
        <source>Preference</source>
        <translation>Präferenz</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>X: </source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y: </source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Z: </source>
        <translation>Z:</translation>
    </message>
    <message>
        <source>Low   </source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>V/m </source>
        <translation>V/m</translation>
    </message>
    <message>
        <source>Freq.:</source>
        <translation>Freq:</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Bat.:</source>
        <translation>Bat.:</translation>
    </message>
    <message>
        <source>T° :</source>
        <translation>T°:</translation>
    </message>
    <message>
        <source>Avg:</source>
        <translation>Mittel:</translation>
    </message>
    <message>
        <source>T:</source>
        <translation>T:</translation>
    </message>
    <message>
        <source>XYZ</source>
        <translation>XYZ</translation>
    </message>
    <message>
        <source>TOT</source>
        <translation>TOT</translation>
    </message>
    <message>
        <source>Save
Meas</source>
        <translation>Speicher
Mess</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Halten</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Correction </source>
        <translation>Korrektur</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>(MHz)</source>
        <translation>(MHz)</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Messwert</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Trittfrequenz</translation>
    </message>
    <message>
        <source>(s)</source>
        <translation>(s)</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>No COMM PORTs Available</source>
        <translation>Keine COMM PORT's zur Verfügung</translation>
    </message>
    <message>
        <source>Bat</source>
        <translation>Bat</translation>
    </message>
    <message>
        <source>Latest Calibration</source>
        <translation>Letzten Kalibrierung</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Serial number not correct. Please restart your probe!</source>
        <translation>Seriennummer falsch. Sonde neu starten!</translation>
    </message>
    <message>
        <source>KX380 not connected,do you want to try to connect to KX380 again?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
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
        <source>ON</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Los</translation>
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
