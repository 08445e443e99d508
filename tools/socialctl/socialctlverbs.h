#ifndef SOCIALCTLVERBS_H
#define SOCIALCTLVERBS_H

#include <QStringList>

class CommandLine;

/*!
 * socialctl's one table of verbs: the commands, their verbs, options,
 * arguments and help. socialctl and its helper program both describe their
 * command line from it, so that every verb's help is the same from either.
 */
class SocialctlVerbs
{
public:
    //! The helper program that runs the verbs outside the two services' accounts.
    static const char HelperProgram[];

    //! The boolean settings of each service's account that socialctl reads and writes.
    static const QStringList &twitterKeys();
    static const QStringList &facebookKeys();

    static void describe(CommandLine *commandLine);
};

#endif
