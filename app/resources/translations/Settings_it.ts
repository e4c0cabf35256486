<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Visore</translation>
    </message>
    <message>
        <source> Colors</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation>Etichette</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Default</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Grafico</translation>
    </message>
    <message>
        <source>Time/Div (s)</source>
        <translation>Tempo/Div (s)</translation>
    </message>
    <message>
        <source>Text file separator</source>
        <translation>Separatore Testo</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Griglia</translation>
    </message>
    <message>
        <source>Grid Label</source>
        <translation>Etichette Griglia</translation>
    </message>
    <message>
        <source>Trace Tot</source>
        <translation>Traccia Tot</translation>
    </message>
    <message>
        <source>Trace X</source>
        <translation>Traccia X</translation>
    </message>
    <message>
        <source>Trace Y</source>
        <translation>Traccia Y</translation>
    </message>
    <message>
        <source>Trace Z</source>
        <translation>Traccia Z</translation>
    </message>
</context>
</TS>
