<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="qtn_fbk_facebook">
        <source>Facebook</source>
        <translation>Facebook</translation>
    </message>
    <message id="qtn_fbk_notifications">
        <source>Facebook notifications</source>
        <translation>Facebook notifications</translation>
    </message>
    <message id="qtn_fbk_notifications_messages">
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message id="qtn_fbk_notifications_friend_requests">
        <source>Friend requests</source>
        <translation>Friend requests</translation>
    </message>
    <message id="qtn_fbk_notifications_notifications">
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message id="qtn_fbk_no_account">
        <source>No Facebook account. Add one in Accounts.</source>
        <translation>No Facebook account. Add one in Accounts.</translation>
    </message>
    <message id="qtn_fbk_events_feed">
        <source>Facebook</source>
        <translation>Facebook</translation>
    </message>
</context>
</TS>
