<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>frmPBar</name>
    <message>
        <source>Connection incoming</source>
        <translation>Connessione in corso</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MinGui</name>
    <message>
        <source>Total Field</source>
        <translation>Campo Totale</translation>
    </message>
    <message>
        <source>Low  </source>
        <translation>Min</translation>
    </message>
    <message>
        <source>V/m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmVoltBat</name>
    <message>
        <source>Battery Voltage</source>
        <translation>Tensione Batteria</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAvg</name>
    <message>
        <source>Average</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
