#ifndef EXITCODE_H
#define EXITCODE_H

/*!
 * The exit codes of the project's programs. Scripts rely on them: a new
 * meaning gets a new number.
 */
namespace ExitCode {
enum Code {
    Ok = 0,
    //! socialctl: the service has no account; controlpanel: no such applet, category or switch.
    NotFound = 1,
    //! The command line was wrong; nothing was done.
    Usage = 2,
    //! It could not be done: a failure of the operation, or no bus to do it on.
    Failure = 3,
};
}

#endif
