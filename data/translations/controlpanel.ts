<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="qtn_home_events_settings_title">
        <source>Events feed</source>
        <translation>Events feed</translation>
    </message>
    <message id="qtn_sett_main_notifications">
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
</context>
</TS>
