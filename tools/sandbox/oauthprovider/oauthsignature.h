#ifndef OAUTHSIGNATURE_H
#define OAUTHSIGNATURE_H

#include <QByteArray>
#include <QList>
#include <QPair>

/*!
 * The pieces of an OAuth 1.0a HMAC-SHA1 signature (RFC 5849, section 3.4),
 * computed independently of any client so that a client's signature can be
 * checked against them.
 */
class OAuthSignature
{
public:
    //! Decoded name/value pairs, in the order they arrived.
    using Parameters = QList<QPair<QByteArray, QByteArray>>;

    //! RFC 3986 percent-encoding: everything but ALPHA, DIGIT and "-._~".
    static QByteArray encode(const QByteArray &value);

    //! Decodes an application/x-www-form-urlencoded string ("+" is a space).
    static Parameters parseForm(const QByteArray &encoded);

    //! The parameters of an "OAuth k="v", ..." Authorization header; empty if it is not one.
    static Parameters parseAuthorization(const QByteArray &header);

    //! METHOD&base-URI&normalized-parameters; oauth_signature is left out.
    static QByteArray baseString(const QByteArray &method, const QByteArray &baseUri,
                                 const Parameters &parameters);

    //! Base64 HMAC-SHA1 of \a baseString with the key consumerSecret&tokenSecret.
    static QByteArray sign(const QByteArray &baseString, const QByteArray &consumerSecret,
                           const QByteArray &tokenSecret);
};

#endif
