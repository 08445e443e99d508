<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="qtn_probe">
        <source>first directory</source>
        <translation>first directory</translation>
    </message>
</context>
</TS>
