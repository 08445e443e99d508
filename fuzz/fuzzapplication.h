#ifndef FUZZAPPLICATION_H
#define FUZZAPPLICATION_H

class QCoreApplication;

/*!
 * The application object a fuzz target's code needs (event loop, socket
 * notifiers), made once. Warnings are dropped: bad input makes many, and
 * writing them would slow the runs; a fatal message still ends the program.
 */
QCoreApplication *fuzzApplication();

#endif
