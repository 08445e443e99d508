#ifndef MLOCALE_H
#define MLOCALE_H

#include "mtouch_export.h"

#include <QObject>
#include <QStringList>

/*!
 * The user's language and the translation catalogues that qtTrId() looks
 * logical ids up in. A new locale starts with the catalogues of the default
 * locale; installTrCatalog() adds one, and setDefault() makes a locale the
 * application's default, loading its catalogues into the application, so
 * catalogues installed by several plug-ins of one process add up.
 *
 * Catalogues are id-based Qt catalogues, "<name>_<language>.qm" or
 * "<name>.qm", looked up in the directories of MLOCALE_CATALOGUE_PATH
 * (colon-separated) and then in the installed catalogue directory.
 */
class MTOUCH_EXPORT MLocale : public QObject
{
    Q_OBJECT

public:
    explicit MLocale(QObject *parent = nullptr);
    MLocale(const MLocale &other, QObject *parent = nullptr);
    ~MLocale() override;

    //! Adds the catalogue \a name; loaded when the locale is made the default.
    void installTrCatalog(const QString &name);
    void removeTrCatalog(const QString &name);
    QStringList trCatalogs() const;

    //! Makes \a locale the default: the application translates with its catalogues from now on.
    static void setDefault(const MLocale &locale);
    //! The catalogues of the default locale.
    static QStringList defaultTrCatalogs();

private:
    QStringList catalogues;
};

#endif
