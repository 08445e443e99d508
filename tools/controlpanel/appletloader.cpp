#include "appletloader.h"

#include <dcpappletif.h>
#include <installlayout.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>

namespace {

// The applet objects init() was called on, by plug-in path, for the whole process.
QHash<QString, QPointer<QObject>> &initialised()
{
    static QHash<QString, QPointer<QObject>> applets;
    return applets;
}

DcpAppletIf *fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return nullptr;
}

}

QStringList AppletLoader::defaultDirectories()
{
    // The plug-ins installed with this program, wherever the tree is, or this build's: never both.
    return InstallLayout::searchPath("DCP_APPLET_PATH", {InstallLayout::ofProgram().path(InstallLayout::Applets)});
}

AppletLoader::AppletLoader()
    : AppletLoader(defaultDirectories())
{
}

AppletLoader::AppletLoader(const QStringList &directories)
    : searched(directories)
{
}

QStringList AppletLoader::directories() const
{
    return searched;
}

QString AppletLoader::locate(const QString &fileName) const
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return QString();
    for (const QString &directory : searched) {
        const QFileInfo candidate(QDir(directory), fileName);
        if (candidate.isFile())
            return candidate.canonicalFilePath();
    }
    return QString();
}

DcpAppletIf *AppletLoader::load(const QString &fileName, QString *error, QObject **instance)
{
    if (instance)
        *instance = nullptr;
    const QString path = locate(fileName);
    if (path.isEmpty()) {
        return fail(error, QStringLiteral("%1: no such plug-in in the applet directories (%2)")
                               .arg(fileName, searched.join(QLatin1Char(':'))));
    }

    QPluginLoader loader(path);
    // The metadata is read without running any of the library's code.
    const QString iid = loader.metaData().value(QLatin1String("IID")).toString();
    if (iid.isEmpty() && !loader.load())
        return fail(error, QStringLiteral("%1: cannot load the plug-in: %2").arg(path, loader.errorString()));
    if (iid != QLatin1String(DcpAppletIf_iid)) {
        if (loader.isLoaded())
            loader.unload();
        return fail(error, QStringLiteral("%1: not a control-panel applet (it offers %2, not %3)")
                               .arg(path, iid.isEmpty() ? QStringLiteral("no plug-in interface") : iid,
                                    QLatin1String(DcpAppletIf_iid)));
    }
    QObject *object = loader.instance();
    if (!object)
        return fail(error, QStringLiteral("%1: cannot load the plug-in: %2").arg(path, loader.errorString()));
    DcpAppletIf *applet = qobject_cast<DcpAppletIf *>(object);
    if (!applet) {
        // Declared as an applet, but its object is not one; nothing of it is used.
        // Its class name is read before unloading takes the object away.
        const QString message = QStringLiteral("%1: its plug-in object (%2) is not a DcpAppletIf")
                                    .arg(path, QLatin1String(object->metaObject()->className()));
        loader.unload();
        return fail(error, message);
    }

    QPointer<QObject> &done = initialised()[path];
    if (done != object) {
        applet->init();
        done = object;
    }
    if (instance)
        *instance = object;
    return applet;
}
