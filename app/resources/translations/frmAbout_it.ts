<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>frmAbout</name>
    <message>
        <source>MainWindow</source>
        <translation>MainWindow</translation>
    </message>
    <message>
        <source>Internet site</source>
        <translation>Sito Internet</translation>
    </message>
    <message>
        <source>Customer Support</source>
        <translation>Assistenza Clienti</translation>
    </message>
    <message>
        <source>support@example.com</source>
        <translation>support@example.com</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Contatti</translation>
    </message>
</context>
</TS>
