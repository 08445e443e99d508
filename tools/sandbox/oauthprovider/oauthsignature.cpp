/*
 * Implements the OAuth 1.0a signing pieces. Form-encoded strings and Authorization headers are
 * parsed into ordered pair lists that keep duplicates. From those pairs it builds the signature
 * base string and signs it with HMAC-SHA1. The parsers decode and baseString and sign re-encode,
 * so parameters are compared in one canonical encoding whatever form the client sent.
 */
#include "oauthsignature.h"

#include <QMessageAuthenticationCode>

#include <algorithm>

QByteArray OAuthSignature::encode(const QByteArray &value)
{
    // Qt leaves exactly RFC 3986's unreserved characters alone and uses upper-case hex.
    return value.toPercentEncoding();
}

OAuthSignature::Parameters OAuthSignature::parseForm(const QByteArray &encoded)
{
    Parameters parameters;
    // Empty segments, as in "a=1&&b=2" or after a trailing '&', are skipped. A pair without '='
    // gets an empty value.
    for (const QByteArray &pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const int equals = pair.indexOf('=');
        QByteArray name = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // '+' becomes a space before percent-decoding, so a literal plus must arrive as %2B.
        name.replace('+', ' ');
        value.replace('+', ' ');
        parameters.append({QByteArray::fromPercentEncoding(name), QByteArray::fromPercentEncoding(value)});
    }
    return parameters;
}

OAuthSignature::Parameters OAuthSignature::parseAuthorization(const QByteArray &header)
{
    const QByteArray trimmed = header.trimmed();
    // The scheme is matched case-insensitively, and any other scheme yields no parameters. mid(6)
    // skips the "OAuth " prefix.
    if (!trimmed.toLower().startsWith("oauth "))
        return {};
    Parameters parameters;
    // Values are percent-encoded, so a comma only ever separates parameters.
    for (const QByteArray &item : trimmed.mid(6).split(',')) {
        const QByteArray pair = item.trimmed();
        const int equals = pair.indexOf('=');
        // Items without a name are skipped. Quotes are stripped only when both the opening and
        // closing one are present.
        if (equals <= 0)
            continue;
        QByteArray value = pair.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        parameters.append({QByteArray::fromPercentEncoding(pair.left(equals).trimmed()),
                           QByteArray::fromPercentEncoding(value)});
    }
    return parameters;
}

QByteArray OAuthSignature::baseString(const QByteArray &method, const QByteArray &baseUri,
                                      const Parameters &parameters)
{
    QList<QPair<QByteArray, QByteArray>> encoded;
    for (const auto &parameter : parameters) {
        if (parameter.first != "oauth_signature")
            encoded.append({encode(parameter.first), encode(parameter.second)});
    }
    // Sorted by encoded name, then by encoded value (RFC 5849, 3.4.1.3.2).
    std::sort(encoded.begin(), encoded.end());
    QByteArray normalized;
    for (const auto &parameter : encoded) {
        if (!normalized.isEmpty())
            normalized += '&';
        normalized += parameter.first + '=' + parameter.second;
    }
    // The method is upper-cased. The URI and the joined parameter string are each encoded once
    // more, so '=' and '&' inside the parameters appear as %3D and %26.
    return method.toUpper() + '&' + encode(baseUri) + '&' + encode(normalized);
}

QByteArray OAuthSignature::sign(const QByteArray &baseString, const QByteArray &consumerSecret,
                                const QByteArray &tokenSecret)
{
    // The key is the encoded consumer secret, '&', then the encoded token secret; with no token
    // the key ends in '&'. The digest is returned base64-encoded.
    const QByteArray key = encode(consumerSecret) + '&' + encode(tokenSecret);
    return QMessageAuthenticationCode::hash(baseString, key, QCryptographicHash::Sha1).toBase64();
}
