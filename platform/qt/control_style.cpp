/*
 * Changes a few of the desktop style's answers and passes the other requests on to QProxyStyle. A
 * focused push button is drawn in full by the base style first, then drawControl lays a dotted
 * rectangle over it through this class's own drawPrimitive.
 */
#include "platform/qt/control_style_p.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace tarnwick::qt {

int ControlStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* answer) const
{
    if (hint == QStyle::SH_UnderlineShortcut)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
}

int ControlStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    constexpr int kDividerGrip = 4; // pixels either side of a header's divider
    if (metric == PM_HeaderGripMargin)
        return kDividerGrip;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // One-pixel dots, every other pixel, just inside the rectangle.
    painter->save();
    // Dash lengths count in pen widths, so with a pen one pixel wide {1, 1} means one pixel on,
    // one off.
    QPen dots(option->palette.color(QPalette::WindowText), 1, Qt::CustomDashLine);
    dots.setDashPattern({1, 1});
    painter->setPen(dots);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the size it is given: a rectangle 20 wide is
    // passed as 19 and fills columns 0 to 19.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void ControlStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || (option->state & State_HasFocus) == 0)
        return;
    QStyleOptionFocusRect focus;
    // The copy brings the palette from which drawPrimitive takes the colour of the dots; only the
    // rectangle is then replaced.
    focus.QStyleOption::operator=(*option);
    focus.rect = option->rect.adjusted(4, 4, -4, -4);
    drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
}

} // namespace tarnwick::qt
