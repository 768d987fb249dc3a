#pragma once

// The desktop's palette as the program's system colours: taken when the program starts, and
// again whenever the desktop changes its palette while the program runs (a switch to a dark
// theme), after which every window paints again in the new colours.

#include <QObject>

namespace tarnwick::qt {

class DisplayState;

void AdoptDesktopColors();

class DesktopColorWatch : public QObject {
public:
    explicit DesktopColorWatch(DisplayState& display);

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    DisplayState& display_;
};

} // namespace tarnwick::qt
