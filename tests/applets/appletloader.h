#ifndef APPLETLOADER_H
#define APPLETLOADER_H

#include <QString>

class DcpAppletIf;
class QObject;

/*!
 * Loads a control-panel plug-in as the control panel does: the file is looked
 * up in the directories of DCP_APPLET_PATH (the build's applet directory in a
 * sandbox), loaded with QPluginLoader, and its instance cast to DcpAppletIf.
 */
class AppletLoader
{
public:
    /*!
     * The applet of the plug-in \a fileName, e.g. "libtwnotifyapplet.so", and
     * in \a instance the plug-in's root object; null with \a error set when it
     * cannot be found, loaded or cast.
     */
    static DcpAppletIf *load(const QString &fileName, QString *error, QObject **instance = nullptr);
};

#endif
