#ifndef PICTURECOMMAND_H
#define PICTURECOMMAND_H

#include <QStringList>
#include <QTextStream>

/*!
 * socialctl's "picture" verbs: the orientation pictures record, through
 * libsocialkit's PictureHelper, and sample photos to try it on.
 */
class PictureCommand
{
public:
    PictureCommand();

    //! Runs the verb in \a args (without "picture"); returns the exit code.
    int run(const QStringList &args);

    static QString usage();

private:
    int orientation(const QStringList &files);
    int sample(const QStringList &args);

    QTextStream out;
    QTextStream err;
};

#endif
