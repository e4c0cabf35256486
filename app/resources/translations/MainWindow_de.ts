<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Hauptfenster</translation>
    </message>
    <message>
        <source>Please select comm port</source>
        <translation>Bitte COMM PORT auswählen</translation>
    </message>
    <message>
        <source>RS232</source>
        <translation>RS232</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>No COMM PORTs Available</source>
        <translation>keine COMM PORTS zur Verfügung</translation>
    </message>
</context>
</TS>
