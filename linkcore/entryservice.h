#ifndef ENTRYSERVICE_H
#define ENTRYSERVICE_H

#include <QDBusConnection>
#include <QVector>

#include <cstddef>

class QObject;

/*!
 * One row of a UI adapter's table of entry services: a well-known name
 * serving one message object, whose signal the adapter relays as one of its
 * own. serve() claims, registers and connects a whole table.
 */
struct EntryService
{
    //! Makes the row's message object, child of \a adapter, with its adaptor as the message object's child.
    using Create = QObject *(*)(QObject *adapter);

    //! A row at \a address, an Address of a generated entry-service table (name and path).
    template <class Address>
    EntryService(const Address &address, Create create, const char *messageSignal, const char *uiSignal,
                 const char *registeredAlready, const char *objectFailure)
        : name(address.name),
          path(address.path),
          create(create),
          messageSignal(messageSignal),
          uiSignal(uiSignal),
          registeredAlready(registeredAlready),
          objectFailure(objectFailure)
    {
    }

    //! The Create of a row whose message object is a \a Message served through an \a Adaptor.
    template <class Message, class Adaptor>
    static QObject *make(QObject *adapter)
    {
        auto *message = new Message(adapter);
        new Adaptor(message);
        return message;
    }

    /*!
     * Serves \a count rows on \a bus for \a adapter, each decided on its own:
     * a name owned elsewhere is skipped with the row's debug line, a free one
     * is claimed, then its message object is made and registered at its path,
     * and last its signal is connected to the adapter's. A name or object the
     * bus refuses ends the process. Debug lines start with \a logName.
     * Returns each row's message object, null where the name is another's.
     */
    static QVector<QObject *> serve(QObject *adapter, QDBusConnection bus, const char *logName,
                                    const EntryService *services, int count);

    template <std::size_t N>
    static QVector<QObject *> serve(QObject *adapter, QDBusConnection bus, const char *logName,
                                    const EntryService (&services)[N])
    {
        return serve(adapter, bus, logName, services, int(N));
    }

    const char *name;
    const char *path;
    Create create;
    const char *messageSignal;
    const char *uiSignal;
    //! The debug text after the log name when another connection owns the name.
    const char *registeredAlready;
    //! The fatal message when the object cannot be registered at its path.
    const char *objectFailure;
};

#endif
