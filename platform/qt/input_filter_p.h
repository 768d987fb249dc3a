#pragma once

// The filter that sees every event of the application and turns a person's keys and clicks on
// the peers' widgets into input for the model.

#include <QObject>

class QWidget;

namespace tarnwick::qt {

class DisplayState;
class Peer;

class InputFilter : public QObject {
public:
    explicit InputFilter(DisplayState& display);

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    bool OnKey(QEvent* event);
    bool OnMouse(Peer& peer, QWidget* target, QEvent* event);

    DisplayState& display_;
};

} // namespace tarnwick::qt
