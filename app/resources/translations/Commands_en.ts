<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>GuiKX38x</name>
    <message>
        <source>Value not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency out of correction-factor range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Probe: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FW: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SW Release: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup Release: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sure to switch WinKX380 OFF?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software needs to be restarted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
