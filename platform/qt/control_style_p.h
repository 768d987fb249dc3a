#pragma once

// The look of the stock controls' peers: the desktop's style, with every mnemonic underlined
// as the model's controls show them (a desktop style may hide them until Alt is held).

#include <QProxyStyle>

namespace tarnwick::qt {

class ControlStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* answer = nullptr) const override;
};

} // namespace tarnwick::qt
