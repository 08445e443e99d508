#ifndef APPLETENTRY_H
#define APPLETENTRY_H

#include <QString>

/*!
 * One registration entry: the INI file that makes an applet known to the
 * control panel without loading it. It names the plug-in file, whether the
 * applet shows a page or a brief, the category it is listed in and its
 * position there, and the logical id and catalogue of its title.
 *
 *     [Desktop Entry]
 *     Type=ControlPanelApplet
 *     Name=FacebookNotifications
 *     X-Logical-Id=qtn_fbk_facebook
 *     X-Translation-Catalog=facebook
 *     [DCP]
 *     Applet=libfbnotifyapplet.so
 *     Part=page
 *     Category=qtn_sett_main_notifications
 *     Order=2
 */
class AppletEntry
{
public:
    enum Part { Page, Brief };

    //! An invalid entry.
    AppletEntry();

    /*!
     * Reads and checks the entry in \a path. On failure the result is
     * invalid and \a error (if given) says what is wrong with the file.
     */
    static AppletEntry fromFile(const QString &path, QString *error = nullptr);

    bool isValid() const;
    QString filePath() const;
    //! The applet's name, unique among the entries: what a page is opened by.
    QString name() const;
    //! The plug-in's file name, looked up in the applet directories.
    QString appletFile() const;
    Part part() const;
    //! "page" or "brief".
    QString partName() const;
    //! The logical id of the category the applet is listed in; empty for none.
    QString category() const;
    //! Position inside the category, smallest first.
    int order() const;
    QString logicalId() const;
    //! The catalogue that translates the logical id; empty for none.
    QString catalogue() const;
    //! The title in the current language: the translated logical id, or the name without one.
    QString title() const;

private:
    QString path;
    QString applet;
    QString file;
    Part kind = Page;
    QString categoryId;
    int position = 0;
    QString titleId;
    QString catalogueName;
};

#endif
