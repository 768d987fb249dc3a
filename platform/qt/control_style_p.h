#pragma once

// The look of the stock controls' peers: the desktop's style, with every mnemonic underlined
// as the model's controls show them (a desktop style may hide them until Alt is held), and the
// focus shown by a dotted rectangle on the control that has it, as Windows shows it whether the
// focus came by keyboard or not (a desktop style may draw it only after Tab).

#include <QProxyStyle>

namespace tarnwick::qt {

class ControlStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* answer = nullptr) const override;
    // A list header's divider takes the mouse a few pixels either side, as Windows' does.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace tarnwick::qt
