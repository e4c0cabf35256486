<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>chart</name>
    <message>
        <source>Plot</source>
        <translation>Grafico</translation>
    </message>
    <message>
        <source>Time(s)</source>
        <translation>Tempo(s)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time: 00:00:00.000</source>
        <translation>Ora di inizio: 00:00:00.000</translation>
    </message>
    <message>
        <source>Current time: 00:00:00.000</source>
        <translation>Ora attuale: 00:00:00.000</translation>
    </message>
    <message>
        <source>X: Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to save the measure values in an text file?</source>
        <translation>Si desidera salvare lai misura in un file di testo?</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Livello</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Ora di inizio</translation>
    </message>
    <message>
        <source>Current Time</source>
        <translation>Ora attuale</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Salva File</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Misura</translation>
    </message>
    <message>
        <source>Measure Text File</source>
        <translation>Misura Testo</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Ora</translation>
    </message>
</context>
</TS>
