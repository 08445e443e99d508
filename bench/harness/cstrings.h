#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// A list of texts as the null-terminated array of C strings that exec and
// posix_spawn take (an argument vector, an environment), encoded as file
// names are. The array points into this object: keep it while it is used.
class CStrings
{
public:
    explicit CStrings(const QStringList &texts);
    CStrings(const CStrings &) = delete;
    CStrings &operator=(const CStrings &) = delete;

    char *const *data() const { return pointers.data(); }

private:
    std::vector<QByteArray> bytes;
    std::vector<char *> pointers;
};
