<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="qtn_speech">
        <source>English</source>
        <translation>English</translation>
    </message>
</context>
</TS>
