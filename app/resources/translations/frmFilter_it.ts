<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>frmFilter</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>no notch</source>
        <translation>Nessuna Reiezione</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Rejection to mains</source>
        <translation>Reiezione a 50 Hz</translation>
    </message>
    <message>
        <source>Settling time</source>
        <translation>Impostazione Temporale</translation>
    </message>
    <message>
        <source>Max Sample rate</source>
        <translation>Max  Freq. di campionamento</translation>
    </message>
    <message>
        <source>Min Reading Rate</source>
        <translation>Min Velocità Lettura</translation>
    </message>
</context>
</TS>
