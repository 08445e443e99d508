#ifndef FILETAIL_H
#define FILETAIL_H

#include <QString>

//! The end of a log file, for a failure message.
class FileTail
{
public:
    //! The last \a size bytes of file \a path as text, beginning at a line's start; why not, when it cannot be read.
    static QString read(const QString &path, qint64 size = 4000);
};

#endif
