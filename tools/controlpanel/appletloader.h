#ifndef APPLETLOADER_H
#define APPLETLOADER_H

#include <QStringList>

class DcpAppletIf;
class QObject;

/*!
 * Loads applet plug-ins from the applet directories with QPluginLoader and
 * hands out their one applet object, initialised: init() runs once per
 * plug-in per process, however many loaders ask (a plug-in keeps one
 * applet object for the process; should it be destroyed, the next one is
 * initialised again). A library that is not a control-panel applet is
 * refused and unloaded.
 */
class AppletLoader
{
public:
    //! The directories of DCP_APPLET_PATH (colon-separated), then the installed applet directory.
    static QStringList defaultDirectories();

    AppletLoader();
    explicit AppletLoader(const QStringList &directories);

    QStringList directories() const;
    //! The path of \a fileName in the first applet directory that has it, or an empty string.
    QString locate(const QString &fileName) const;

    /*!
     * The applet of the plug-in \a fileName, loaded and initialised. Null on
     * failure, with \a error naming the file and the reason (Qt's, when Qt
     * could not load it). With \a instance the applet's QObject is given too.
     */
    DcpAppletIf *load(const QString &fileName, QString *error = nullptr, QObject **instance = nullptr);

private:
    QStringList searched;
};

#endif
