#ifndef RESIDENTMEMORY_H
#define RESIDENTMEMORY_H

#include <QtGlobal>

//! How much memory a process holds, as the kernel counts it.
class ResidentMemory
{
public:
    //! The resident set of process \a pid (this process when 0) in kB, or -1 when it cannot be read.
    static qint64 kilobytes(qint64 pid = 0);
};

#endif
