#ifndef MCATALOGUEREGISTRY_H
#define MCATALOGUEREGISTRY_H

#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QTranslator;

/*!
 * The process's translation catalogues, shared by every MLocale of every
 * plug-in: the default locale's list, and each catalogue loaded once into the
 * application and kept installed for the rest of its life.
 */
class MCatalogueRegistry
{
public:
    static MCatalogueRegistry *instance();

    QStringList defaults() const;
    //! Makes \a names the default list and installs those not installed yet.
    void setDefaults(const QStringList &names);

private:
    QTranslator *load(const QString &name) const;

    mutable QMutex lock;
    QStringList defaultNames;
    QMap<QString, QPointer<QTranslator>> installed;
    QSet<QString> reportedMissing;
};

#endif
