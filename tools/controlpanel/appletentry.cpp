/*
 * Parses a registration entry with QSettings in INI format and checks it one field at a time:
 * Type, Name, Applet, Part, then an optional Order. The first check that fails writes "path:
 * reason" to the error and returns the default entry, whose empty name makes isValid() false. The
 * fields are filled only once every check has passed. The accessors return them as read, and
 * title() translates the logical id each time it is called.
 */
#include "appletentry.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace {

// QSettings reads a value with a comma as a list; an entry's values are plain text.
QString text(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1String(", ")).trimmed();
    return value.toString().trimmed();
}

// Always returns false; with a null error the reason is dropped.
bool fail(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = path + QLatin1String(": ") + reason;
    return false;
}

}

AppletEntry::AppletEntry() = default;

AppletEntry AppletEntry::fromFile(const QString &path, QString *error)
{
    AppletEntry entry;
    const QFileInfo info(path);
    // A missing or unreadable file stops here; QSettings would otherwise read it as having no
    // keys.
    if (!info.isFile() || !info.isReadable()) {
        fail(error, path, QStringLiteral("cannot read the file"));
        return entry;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        fail(error, path, QStringLiteral("not a valid entry file (INI syntax error)"));
        return entry;
    }

    // Keys are "group/key", so Type under [Desktop Entry] is read as "Desktop Entry/Type". Any
    // other value, including none, rejects the file.
    const QString type = text(settings, QStringLiteral("Desktop Entry/Type"));
    if (type != QLatin1String("ControlPanelApplet")) {
        fail(error, path, type.isEmpty() ? QStringLiteral("no Type in [Desktop Entry]; it must be ControlPanelApplet")
                                         : QStringLiteral("Type is \"%1\", not ControlPanelApplet").arg(type));
        return entry;
    }
    // The name becomes a bus argument and a file name (serve --render-dir): keep it plain.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    const QString name = text(settings, QStringLiteral("Desktop Entry/Name"));
    if (name.isEmpty()) {
        fail(error, path, QStringLiteral("no Name in [Desktop Entry]"));
        return entry;
    }
    // The pattern allows a leading dot, so ".hidden" is refused separately; "Foo-2.bar" passes and
    // "my applet" fails on the space.
    if (!plainName.match(name).hasMatch() || name.startsWith(QLatin1Char('.'))) {
        fail(error, path,
             QStringLiteral("Name \"%1\" may hold only letters, digits, '_', '-' and '.', and not start with '.'")
                 .arg(name));
        return entry;
    }
    const QString applet = text(settings, QStringLiteral("DCP/Applet"));
    if (applet.isEmpty()) {
        fail(error, path, QStringLiteral("no Applet (the plug-in's file name) in [DCP]"));
        return entry;
    }
    // "sub/lib.so" and ".lib.so" are refused, because the loader resolves the name only inside the
    // applet directories.
    if (applet.contains(QLatin1Char('/')) || applet.startsWith(QLatin1Char('.'))) {
        fail(error, path, QStringLiteral("Applet \"%1\" must be a file name in the applet directories, not a path")
                              .arg(applet));
        return entry;
    }
    const QString part = text(settings, QStringLiteral("DCP/Part"));
    // The match is case-sensitive, so "Page" is refused; a missing Part reads as empty and is
    // refused too.
    if (part != QLatin1String("page") && part != QLatin1String("brief")) {
        fail(error, path, QStringLiteral("Part is \"%1\"; it must be page or brief").arg(part));
        return entry;
    }
    int order = 0;
    const QString orderText = text(settings, QStringLiteral("DCP/Order"));
    // No Order gives 0 and "2" gives 2; "two" or "2.5" rejects the file.
    if (!orderText.isEmpty()) {
        bool ok = false;
        order = orderText.toInt(&ok);
        if (!ok) {
            fail(error, path, QStringLiteral("Order \"%1\" is not a whole number").arg(orderText));
            return entry;
        }
    }

    entry.path = info.absoluteFilePath();
    entry.applet = name;
    entry.file = applet;
    entry.kind = part == QLatin1String("page") ? Page : Brief;
    entry.categoryId = text(settings, QStringLiteral("DCP/Category"));
    entry.position = order;
    entry.titleId = text(settings, QStringLiteral("Desktop Entry/X-Logical-Id"));
    entry.catalogueName = text(settings, QStringLiteral("Desktop Entry/X-Translation-Catalog"));
    return entry;
}

bool AppletEntry::isValid() const
{
    // Only fromFile sets the name, and only after every check has passed, so a non-empty name
    // marks a complete entry.
    return !applet.isEmpty();
}

QString AppletEntry::filePath() const
{
    return path;
}

QString AppletEntry::name() const
{
    return applet;
}

QString AppletEntry::appletFile() const
{
    return file;
}

AppletEntry::Part AppletEntry::part() const
{
    return kind;
}

QString AppletEntry::partName() const
{
    return kind == Page ? QStringLiteral("page") : QStringLiteral("brief");
}

QString AppletEntry::category() const
{
    return categoryId;
}

int AppletEntry::order() const
{
    return position;
}

QString AppletEntry::logicalId() const
{
    return titleId;
}

QString AppletEntry::catalogue() const
{
    return catalogueName;
}

QString AppletEntry::title() const
{
    // Without a logical id the title is the name. Otherwise qtTrId looks the id up in the
    // installed catalogues and gives back the id itself when none translates it.
    return titleId.isEmpty() ? applet : qtTrId(titleId.toUtf8().constData());
}
