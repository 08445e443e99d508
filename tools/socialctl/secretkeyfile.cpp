/*
 * Reads a secret key from a file or from standard input using POSIX calls, then checks it in a
 * fixed order: size, NUL bytes, UTF-8, line end, emptiness, extra lines and control characters.
 * The first check that fails sets problem and returns false; key is written only when every check
 * passes.
 */
#include "secretkeyfile.h"

#include "clitext.h"

#include <QFile>
#include <QTextCodec>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Up to one byte past the bound, so that a larger file is told from a full one.
bool readBounded(int fd, QByteArray *content)
{
    // With MaxBytes at 1024, the buffer holds 1025 bytes; a read that fills it shows the input
    // went past the bound.
    content->resize(SecretKeyFile::MaxBytes + 1);
    int got = 0;
    while (got < content->size()) {
        const ssize_t size = ::read(fd, content->data() + got, size_t(content->size() - got));
        // An interrupted read is retried. Any other error, or the end of input, shrinks the buffer
        // to what was read, and only the end of input counts as success.
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0) {
            content->resize(got);
            return size == 0;
        }
        got += int(size);
    }
    return true;
}

QString cannotRead(const QString &what, int error)
{
    return QStringLiteral("cannot read the secret key from %1: %2")
        .arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

}

bool SecretKeyFile::read(const QString &path, QString *key, QString *problem)
{
    const bool standardInput = path == QLatin1String("-");
    const QString file = standardInput ? QStringLiteral("standard input")
                                       : QStringLiteral("the secret key file ") + CliText::quoted(path);
    QByteArray content;
    if (standardInput) {
        if (!readBounded(STDIN_FILENO, &content)) {
            *problem = cannotRead(QStringLiteral("standard input"), errno);
            return false;
        }
    } else {
        // Not blocking: a FIFO without a writer would hold the open for ever.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            *problem = cannotRead(CliText::quoted(path), errno);
            return false;
        }
        struct stat info = {};
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        // A regular file whose size is over MaxBytes is not read at all.
        const bool small = regular && info.st_size <= MaxBytes;
        const bool read = small && readBounded(fd, &content);
        // Saved before close can change errno.
        const int error = errno;
        ::close(fd);
        if (!regular) {
            *problem = file + QStringLiteral(" is not a regular file");
            return false;
        }
        if (small && !read) {
            *problem = cannotRead(CliText::quoted(path), error);
            return false;
        }
        // An unread oversized file is given a size past the bound, so the check below refuses it.
        if (!small)
            content.resize(MaxBytes + 1);
    }
    // A file that grew while it was read is as large as it has become.
    if (content.size() > MaxBytes) {
        *problem = file + QStringLiteral(" is larger than %1 bytes").arg(MaxBytes);
        return false;
    }
    if (content.contains('\0')) {
        *problem = file + QStringLiteral(" holds a NUL byte");
        return false;
    }
    QTextCodec::ConverterState state;
    QString line = QTextCodec::codecForName("UTF-8")->toUnicode(content.constData(), int(content.size()), &state);
    // remainingChars counts a sequence cut off at the end, such as the first byte of a two-byte
    // character.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        *problem = file + QStringLiteral(" is not UTF-8 text");
        return false;
    }
    // One line, as "echo" or a password manager leaves it, or an editor of another system.
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // Only one line end is removed: "key\r\n" becomes "key", while "key\n\n" keeps a newline and
    // is refused below as more than one line. A file holding only a line end is empty.
    if (line.isEmpty()) {
        *problem = file + QStringLiteral(" is empty");
        return false;
    }
    if (line.contains(QLatin1Char('\n'))) {
        *problem = file + QStringLiteral(" holds more than one line");
        return false;
    }
    // A tab or a lone carriage return inside the line counts as a control character too.
    for (const QChar c : qAsConst(line)) {
        if (c.category() == QChar::Other_Control) {
            *problem = file + QStringLiteral(" holds a control character");
            return false;
        }
    }
    *key = line;
    return true;
}
