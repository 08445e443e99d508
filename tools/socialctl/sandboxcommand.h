#ifndef SANDBOXCOMMAND_H
#define SANDBOXCOMMAND_H

#include <QString>
#include <QStringList>

class Invocation;
class Sandbox;

/*!
 * socialctl's "sandbox" verb: runs a command in a private world (private
 * session and system buses, a temporary account store holding a Twitter and
 * a Facebook account, private home), so that anything can be tried without
 * touching the user's own accounts.
 */
class SandboxCommand
{
public:
    static int run(Invocation &invocation);

private:
    static bool seedAccounts(QString *summary);
    //! Has the control panel the bus starts draw each page it opens, and log, under the sandbox.
    static bool configureControlPanel(Sandbox *sandbox);
};

#endif
