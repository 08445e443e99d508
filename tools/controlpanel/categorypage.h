#ifndef CATEGORYPAGE_H
#define CATEGORYPAGE_H

#include <mstylablewidget.h>

#include <QVector>

class DcpBrief;

/*!
 * A category of the control panel: a header with the category's title
 * (its logical id translated) and one row per applet listed in it, in the
 * order given. An applet with a brief gets a BriefRow; one with a page gets
 * a row with its title that asks for the page when clicked.
 *
 * The page owns the briefs it is given.
 */
class CategoryPage : public MStylableWidget
{
    Q_OBJECT

public:
    struct Row {
        QString appletName;
        //! The title of a page's row; a brief brings its own.
        QString title;
        //! The applet's brief, or null for an applet with a page.
        DcpBrief *brief = nullptr;
    };

    CategoryPage(const QString &categoryId, const QVector<Row> &rows, QGraphicsItem *parent = nullptr);
    ~CategoryPage() override;

    QString categoryId() const;

Q_SIGNALS:
    //! The user clicked the row of an applet with a page.
    void appletRequested(const QString &appletName);

private:
    QString category;
};

#endif
