#ifndef PAGESCAN_H
#define PAGESCAN_H

#include <QMap>
#include <QString>
#include <QStringList>

class QGraphicsWidget;
class QImage;

/*!
 * What a page on a scene shows a person: the texts of its visible labels,
 * top to bottom, and the state of each named button. Tests compare these
 * with what the account store holds.
 */
class PageScan
{
public:
    explicit PageScan(QGraphicsWidget *page);

    //! Texts of the visible labels, top to bottom.
    QStringList labels;
    //! Per button name: "on"/"off", then ",disabled" and ",hidden" where that applies.
    QMap<QString, QString> switches;

    //! Names of all switches, and of those switched on, enabled, or not hidden; each sorted.
    QStringList names() const;
    QStringList switchedOn() const;
    QStringList enabled() const;
    QStringList shown() const;

    //! True when \a image is worth keeping: loaded, and not a single colour.
    static bool isPicture(const QImage &image);
};

#endif
