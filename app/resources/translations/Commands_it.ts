<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>GuiKX38x</name>
    <message>
        <source>Value not valid.</source>
        <translation>Valore non valido.</translation>
    </message>
    <message>
        <source>Frequency out of correction-factor range</source>
        <translation>Frequenza di correzione fuori range</translation>
    </message>
    <message>
        <source>Value out of range</source>
        <translation>Valore fuori range</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Sospendi</translation>
    </message>
    <message>
        <source>Probe: </source>
        <translation>Sonda:</translation>
    </message>
    <message>
        <source>FW: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SW Release: </source>
        <translation>Versione SW:</translation>
    </message>
    <message>
        <source>Setup Release: </source>
        <translation>Versione Setup:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>Sure to switch WinKX380 OFF?</source>
        <translation>Si desidera chiudere WinKX380?</translation>
    </message>
    <message>
        <source>Language changed.</source>
        <translation>Cambiamento lingua.</translation>
    </message>
    <message>
        <source>Software needs to be restarted</source>
        <translation>Il Software dovrà essere riavviato</translation>
    </message>
</context>
</TS>
