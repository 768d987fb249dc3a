#pragma once

// Pictures of the drawing layer as Qt images: window surfaces, bitmaps and icons; and the
// widget that shows a window's surface when the window paints itself.

#include "platform/base/windef.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

namespace tarnwick::display {
class Surface;
}

namespace tarnwick::qt {

// At the surface's finest: a surface with a finer copy gives that, at its device pixel ratio.
QImage ImageOf(const display::Surface& surface);
// A null image for a handle that is not a bitmap.
QImage ImageOfBitmap(HBITMAP bitmap);
// An image with transparency, or a null image for a handle that is not an icon.
QImage ImageOfIcon(HICON icon);
// A null icon when neither handle is an icon.
QIcon IconOf(HICON big, HICON small);

// Shows a picture of a window's surface over (or, for a top-level window, under) its peer.
// The mouse passes through it to the peer.
class SurfaceView : public QWidget {
public:
    explicit SurfaceView(QWidget* parent);
    void SetImage(QImage image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace tarnwick::qt
