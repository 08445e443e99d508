#ifndef TERMINATIONSIGNALS_H
#define TERMINATIONSIGNALS_H

/*!
 * A clean stop on Ctrl-C for the verbs that run until interrupted: SIGINT and
 * SIGTERM end the event loop with exit code 0, so that destructors run and
 * what the verb holds (bus names, watches) is given back.
 */
class TerminationSignals
{
public:
    //! Installs the handlers; the application object must exist.
    static void quitEventLoop();
};

#endif
