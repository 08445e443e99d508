/*
 * Lays out a vertical page: a translated header and a divider, then one row for each Row in the
 * given order, then a stretch that keeps the rows at the top. Brief rows are BriefRow items. Page
 * rows are plain list items whose click emits appletRequested with the applet's name.
 */
#include "categorypage.h"

#include "briefrow.h"

#include <dcpbrief.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mlistitem.h>
#include <mseparator.h>

CategoryPage::CategoryPage(const QString &categoryId, const QVector<Row> &rows, QGraphicsItem *parent)
    : MStylableWidget(parent), category(categoryId)
{
    auto *pageLayout = new MLayout;
    auto *page = new MLinearLayoutPolicy(pageLayout, Qt::Vertical);

    auto *header = new MLabel(qtTrId(categoryId.toUtf8().constData()), this);
    header->setStyleName(QStringLiteral("CommonHeaderInverted"));
    header->setWordWrap(true);
    page->addItem(header, Qt::AlignLeft | Qt::AlignVCenter);
    auto *separator = new MSeparator(this, Qt::Horizontal);
    separator->setStyleName(QStringLiteral("CommonHeaderDividerInverted"));
    page->addItem(separator);

    for (const Row &row : rows) {
        if (row.brief) {
            // Reparenting ties the brief's lifetime to this page, so it is destroyed with the
            // page; BriefRow only watches it.
            row.brief->setParent(this);
            page->addItem(new BriefRow(row.appletName, row.brief, this));
            continue;
        }
        auto *item = new MListItem(this);
        item->setStyleName(QStringLiteral("CommonPanelInverted"));
        auto *itemLayout = new MLayout;
        auto *line = new MLinearLayoutPolicy(itemLayout, Qt::Horizontal);
        auto *title = new MLabel(row.title, item);
        title->setStyleName(QStringLiteral("CommonSingleTitleInverted"));
        title->setWordWrap(true);
        line->addItem(title, Qt::AlignLeft | Qt::AlignVCenter);
        item->setLayout(itemLayout);
        // The name is copied into the lambda, so the click handler does not depend on the rows
        // vector, which is gone once the constructor returns.
        const QString name = row.appletName;
        connect(item, &MListItem::clicked, this, [this, name] { emit appletRequested(name); });
        page->addItem(item);
    }
    page->insertStretch(-1, 4);
    setLayout(pageLayout);
}

CategoryPage::~CategoryPage() = default;

QString CategoryPage::categoryId() const
{
    return category;
}
