<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time/Div (s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text file separator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid Label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trace Tot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trace X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trace Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trace Z</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
