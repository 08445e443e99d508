/*
 * Encodes each text as a file name, then builds a null-terminated pointer array into those bytes.
 */
#include "cstrings.h"

#include <QFile>

CStrings::CStrings(const QStringList &texts)
{
    bytes.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        bytes.push_back(QFile::encodeName(text));
    for (QByteArray &text : bytes)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
}
