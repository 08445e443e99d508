#ifndef BRIEFTEST_H
#define BRIEFTEST_H

#include "accountrig.h"
#include "briefrecorder.h"

#include <QObject>
#include <QScopedPointer>
#include <QStringList>

#include <functional>

class DcpAppletIf;
class DcpBrief;

/*!
 * The frame of a test of one events-feed brief: its plug-in loaded by the
 * control panel's loader, the account of its service made and changed by
 * other processes (AccountRig), and the brief under test with a recorder of
 * what it shows.
 *
 * Its test functions run in every subclass's program: the steps both briefs
 * are taken through alike. What a brief shows on the way is the subclass's,
 * since there the briefs differ.
 */
class BriefTest : public QObject
{
    Q_OBJECT

protected:
    struct Service {
        QString pluginFile; //!< e.g. "libtwfeedapplet.so"
        QString provider;   //!< the account store's provider
        QString key;        //!< the boolean setting the brief's switch stands for
        QString title;      //!< the brief's title
        QString noAccount;  //!< the brief's text while there is no account
    };

    explicit BriefTest(const Service &service);
    ~BriefTest() override;

    /*!
     * For initTestCase(): loads the plug-in, and takes \a adapter, this
     * process's account adapter of the service (the one the plug-in uses),
     * with \a listen, its setSettingsListener().
     */
    void start(QObject *adapter, const std::function<void(const QStringList &)> &listen);
    //! A new brief from the plug-in, recorded from now on.
    DcpBrief *newBrief();
    //! What the brief shows now, in BriefRecorder's form.
    QString shown() const;

    /*!
     * The rows of built(): what the brief shows when it is made for an account
     * "enabled" or not, with the setting "stored" on or off.
     */
    virtual void addBuiltRows() = 0;
    //! What the brief shows, in turn, while an enabled account with the setting on is removed.
    virtual QStringList removedReadings() const = 0;

    const Service service;
    DcpAppletIf *applet = nullptr;
    QScopedPointer<AccountRig> rig;
    QScopedPointer<DcpBrief> brief;
    QScopedPointer<BriefRecorder> recorder;

private Q_SLOTS:
    void cleanup();
    void built_data();
    void built();
    void noAccountThenAdded();
    void removed();
};

#endif
