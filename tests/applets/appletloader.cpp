/*
 * Looks up an applet file in the first DCP_APPLET_PATH directory that holds it and loads it as a
 * DcpAppletIf. On failure it returns null and writes the reason to *error. A plug-in whose root
 * object is no DcpAppletIf also gives null, yet still hands its root back through instance.
 */
#include "appletloader.h"

#include <dcpappletif.h>

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

DcpAppletIf *AppletLoader::load(const QString &fileName, QString *error, QObject **instance)
{
    // Empty parts are skipped, so "a::b" searches only a and b.
    const QStringList dirs = qEnvironmentVariable("DCP_APPLET_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &dir : dirs) {
        if (QFileInfo::exists(QDir(dir).filePath(fileName))) {
            path = QDir(dir).filePath(fileName);
            break;
        }
    }
    if (path.isEmpty()) {
        *error = QStringLiteral("%1 is not in DCP_APPLET_PATH (%2)").arg(fileName, dirs.join(QLatin1Char(':')));
        return nullptr;
    }
    // The loader may go: the library stays loaded until someone unloads it.
    QPluginLoader loader(path);
    QObject *root = loader.instance();
    if (!root) {
        *error = loader.errorString();
        return nullptr;
    }
    auto *applet = qobject_cast<DcpAppletIf *>(root);
    if (!applet)
        *error = QStringLiteral("%1 is no DcpAppletIf").arg(path);
    if (instance)
        *instance = root;
    return applet;
}
