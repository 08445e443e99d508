#ifndef PICTURECOMMAND_H
#define PICTURECOMMAND_H

#include <QStringList>
#include <QTextStream>

class Invocation;

/*!
 * socialctl's "picture" verbs: the orientation pictures record, through
 * libsocialkit's PictureHelper, and sample photos to try it on.
 */
class PictureCommand
{
public:
    PictureCommand();

    int orientation(Invocation &invocation);
    int sample(Invocation &invocation);

private:

    QTextStream out;
};

#endif
