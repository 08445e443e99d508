#ifndef MTHEME_H
#define MTHEME_H

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QGraphicsWidget;
class QPainter;
class QRectF;

/*!
 * The built-in dark ("Inverted") theme: what each style name looks like.
 * Private to the library; widgets ask it for their style by name, and a name
 * the theme does not know falls back to the default of the widget's class.
 */
class MTheme
{
public:
    //! Which corners of a background are rounded.
    enum Corners { NoCorners = 0, TopCorners = 1, BottomCorners = 2, AllCorners = 3 };

    struct Style {
        QColor background;        //!< invalid: transparent
        QColor pressedBackground; //!< while pressed; invalid: as background
        QColor text;
        QColor accent;            //!< a switch that is on, a checked segment
        QColor border;            //!< invalid: none
        int fontPixelSize = 24;
        int fontWeight = QFont::Normal;
        QMarginsF margins;        //!< given to the widget as its contents margins
        QSizeF minimumSize{-1, -1};   //!< whole widget; -1: no minimum
        QSizeF preferredSize{-1, -1}; //!< whole widget; -1: from the content
        qreal radius = 0;
        int corners = NoCorners;
        //! Paint the background inside the contents margins only (lines).
        bool backgroundInContents = false;
    };

    //! The style of \a widget: its style name, else the default of its class.
    static const Style &style(const QGraphicsWidget *widget);
    //! The style of a name; an unknown or empty name gives the plain default.
    static const Style &style(const QString &name);
    //! The application's font family in the style's size and weight.
    static QFont font(const Style &style);
    //! \a hint grown to the style's minimum and, but for the minimum, to its preferred size.
    static QSizeF bound(const Style &style, Qt::SizeHint which, const QSizeF &hint);
    //! Fills \a rect with \a colour, rounding the style's corners.
    static void fill(QPainter *painter, const QRectF &rect, const QColor &colour, const Style &style);
    //! Grey of controls that are off.
    static QColor offColour();
    //! The ring around the widget with the keyboard focus: bright on the dark theme.
    static QColor focusColour();
};

#endif
