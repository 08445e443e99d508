#ifndef SECRETKEYFILE_H
#define SECRETKEYFILE_H

#include <QString>

/*!
 * A secret key kept in a file, or given on standard input ("-"): one short
 * line of UTF-8 text. The file is never waited for and never read past its
 * bound, so that a FIFO, a device or a huge file named by mistake ends the
 * command at once, and a key that is not text is refused rather than cut
 * short or passed on as it is.
 */
class SecretKeyFile
{
public:
    /*!
     * The most a key file may hold, its line end included: many times a
     * service's key. The sign-on daemon hands the key to its plug-in
     * process through a pipe, and session data of some kilobytes failed
     * there now and then ("Failed to I/O session data").
     */
    static const int MaxBytes = 1024;

    /*!
     * Reads the key of \a path into \a key, without its line end. False with
     * \a problem saying what is wrong, naming the file.
     */
    static bool read(const QString &path, QString *key, QString *problem);
};

#endif
