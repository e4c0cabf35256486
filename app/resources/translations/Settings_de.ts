<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source> Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation>Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Vorgabe</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Time/Div (s)</source>
        <translation>Zeit/Div (s)</translation>
    </message>
    <message>
        <source>Text file separator</source>
        <translation>Text Datei Separator</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Grid Label</source>
        <translation>Raster Bezeichnung</translation>
    </message>
    <message>
        <source>Trace Tot</source>
        <translation>Alle Linien</translation>
    </message>
    <message>
        <source>Trace X</source>
        <translation>Linie X</translation>
    </message>
    <message>
        <source>Trace Y</source>
        <translation>Linie Y</translation>
    </message>
    <message>
        <source>Trace Z</source>
        <translation>Linie Z</translation>
    </message>
</context>
</TS>
