<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="qtn_twitter_twitter">
        <source>Twitter</source>
        <translation>Twitter</translation>
    </message>
    <message id="qtn_twit_twitter_notifications">
        <source>Twitter notifications</source>
        <translation>Twitter notifications</translation>
    </message>
    <message id="qtn_twit_notifications_messages">
        <source>Direct messages</source>
        <translation>Direct messages</translation>
    </message>
    <message id="qtn_twit_notifications_mentions">
        <source>Mentions</source>
        <translation>Mentions</translation>
    </message>
    <message id="qtn_twit_notifications_mentions_from_followings">
        <source>From people I follow</source>
        <translation>From people I follow</translation>
    </message>
    <message id="qtn_twit_notifications_mentions_from_anyone">
        <source>From anyone</source>
        <translation>From anyone</translation>
    </message>
    <message id="qtn_twit_no_account">
        <source>No Twitter account. Add one in Accounts.</source>
        <translation>No Twitter account. Add one in Accounts.</translation>
    </message>
    <message id="qtn_twit_events_feed">
        <source>Twitter</source>
        <translation>Twitter</translation>
    </message>
</context>
</TS>
