#ifndef HOSTCOMMAND_H
#define HOSTCOMMAND_H

class Invocation;

/*!
 * The controlpanel program: list, page, category and serve. The command line
 * is checked before any application object exists, so that a usage error
 * needs no display and touches no bus; each verb then makes the application
 * object it needs.
 */
class HostCommand
{
public:
    static int run(int &argc, char **argv);

private:
    static int list(Invocation &invocation);
    static int show(Invocation &invocation);
    static int serve(Invocation &invocation);
};

#endif
