#ifndef TYPEDJSON_H
#define TYPEDJSON_H

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <QVariantMap>

/*!
 * QVariants as JSON that keeps their types: every value becomes a pair
 * [type name, payload], so an int 2, a string "2" and a double 2.0 stay
 * apart, and a bool false stays distinct from an absent key. The sign-on
 * double and the tests that steer it share this format for replies and
 * for the record of what the plugin received.
 */
class TypedJson
{
public:
    static QJsonValue encode(const QVariant &value);
    //! The value encode() was given; an unknown or malformed entry yields an invalid QVariant.
    static QVariant decode(const QJsonValue &value);

    static QJsonObject encodeMap(const QVariantMap &map);
    static QVariantMap decodeMap(const QJsonObject &object);
};

#endif
