#include "platform/qt/control_style_p.h"

namespace tarnwick::qt {

int ControlStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* answer) const
{
    if (hint == QStyle::SH_UnderlineShortcut)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
}

} // namespace tarnwick::qt
