#include "filetail.h"

#include <QFile>

QString FileTail::read(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(cannot read %1: %2)").arg(path, file.errorString());
    const qint64 start = qMax<qint64>(0, file.size() - size);
    file.seek(start);
    QByteArray tail = file.readAll();
    // A line cut at its start says less than none.
    if (start > 0)
        tail.remove(0, tail.indexOf('\n') + 1);
    return QString::fromUtf8(tail);
}
