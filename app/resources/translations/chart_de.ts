<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>chart</name>
    <message>
        <source>Plot</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Time(s)</source>
        <translation>Zeit(s)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Start time: 00:00:00.000</source>
        <translation>Startzeit: 00:00:00.000</translation>
    </message>
    <message>
        <source>Current time: 00:00:00.000</source>
        <translation>Aktuelle Zeit: 00:00:00.000</translation>
    </message>
    <message>
        <source>X: Y:</source>
        <translation>X:Y:</translation>
    </message>
    <message>
        <source>Would you like to save the measure values in an text file?</source>
        <translation>Möchten Sie die Messwerte in eine Text-Datei speichen?</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Pegel</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>Current Time</source>
        <translation>Aktuelle Zeit</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei Speichern</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Messen</translation>
    </message>
    <message>
        <source>Measure Text File</source>
        <translation>Messe Text Datei</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
</context>
</TS>
