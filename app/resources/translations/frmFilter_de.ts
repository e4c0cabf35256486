<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>frmFilter</name>
    <message>
        <source>Close</source>
        <translation>Schliessen</translation>
    </message>
    <message>
        <source>no notch</source>
        <translation>kein Einbruch</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Rejection to mains</source>
        <translation>Netzleitungsunterdrückung</translation>
    </message>
    <message>
        <source>Settling time</source>
        <translation>Einstellzeit</translation>
    </message>
    <message>
        <source>Max Sample rate</source>
        <translation>Max Abtastrate</translation>
    </message>
    <message>
        <source>Min Reading Rate</source>
        <translation>Min Leserate</translation>
    </message>
</context>
</TS>
