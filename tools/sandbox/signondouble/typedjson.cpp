/*
 * Converts QVariants to and from JSON that keeps the type: each value becomes a two-element array
 * of the Qt metatype name and a payload. Bools, strings, string lists, byte arrays (as Base64),
 * maps and lists get native payloads, and maps and lists recurse. Every other type travels as its
 * string conversion and is rebuilt by converting that string back to the named type.
 */
#include "typedjson.h"

#include <QJsonArray>
#include <QStringList>

QJsonValue TypedJson::encode(const QVariant &value)
{
    const int type = value.userType();
    QJsonValue payload;
    switch (type) {
    case QMetaType::UnknownType:
        // An invalid QVariant has no type name, so it is written as ["invalid", null]. No metatype
        // has that name, so decode() turns it back into an invalid QVariant.
        return QJsonArray{QStringLiteral("invalid"), QJsonValue()};
    case QMetaType::Bool:
        payload = value.toBool();
        break;
    case QMetaType::QString:
        payload = value.toString();
        break;
    case QMetaType::QStringList:
        payload = QJsonArray::fromStringList(value.toStringList());
        break;
    case QMetaType::QByteArray:
        payload = QString::fromLatin1(value.toByteArray().toBase64());
        break;
    case QMetaType::QVariantMap:
        payload = encodeMap(value.toMap());
        break;
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant &item : value.toList())
            items.append(encode(item));
        payload = items;
        break;
    }
    default:
        // Numbers and the rest travel as text: a double would lose 64-bit integers.
        payload = value.canConvert<QString>() ? QJsonValue(value.toString()) : QJsonValue();
        break;
    }
    return QJsonArray{QString::fromLatin1(QMetaType::typeName(type)), payload};
}

QVariant TypedJson::decode(const QJsonValue &value)
{
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2)
        return QVariant();
    const QByteArray typeName = pair.at(0).toString().toLatin1();
    const QJsonValue payload = pair.at(1);
    const int type = QMetaType::type(typeName.constData());
    switch (type) {
    case QMetaType::UnknownType:
        return QVariant();
    case QMetaType::Bool:
        return payload.toBool();
    case QMetaType::QString:
        return payload.toString();
    case QMetaType::QStringList: {
        QStringList list;
        for (const QJsonValue &item : payload.toArray())
            list.append(item.toString());
        return list;
    }
    case QMetaType::QByteArray:
        return QByteArray::fromBase64(payload.toString().toLatin1());
    case QMetaType::QVariantMap:
        return decodeMap(payload.toObject());
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QJsonValue &item : payload.toArray())
            list.append(decode(item));
        return list;
    }
    default: {
        QVariant result(payload.toString());
        // The payload string is converted to the named type: for int, "2" becomes 2. Text that
        // does not convert yields an invalid QVariant instead of a zero.
        if (!result.convert(type))
            return QVariant();
        return result;
    }
    }
}

QJsonObject TypedJson::encodeMap(const QVariantMap &map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), encode(it.value()));
    return object;
}

QVariantMap TypedJson::decodeMap(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(it.key(), decode(it.value()));
    return map;
}
