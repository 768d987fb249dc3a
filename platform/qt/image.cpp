/*
 * Copies the drawing layer's pixels into Qt images and shows such a picture in a widget. Surfaces
 * and bitmaps go across as opaque images, while an icon's transparency is worked out from two
 * drawings of it. Failure travels as a null image, which IconOf leaves out of the icon it builds.
 */
#include "platform/qt/image_p.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/surface.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace tarnwick::qt {
namespace {

// An icon drawn on black and again on white gives each pixel's opacity from how much of the
// background shows through, whether the icon has a mask or its own alpha.
gdi::Surface DrawnIcon(HICON icon, SIZE size, DWORD background)
{
    gdi::Surface surface(size.cx, size.cy, background);
    HDC dc = gdi::CreateSurfaceDC(surface);
    DrawIconEx(dc, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    DeleteDC(dc);
    return surface;
}

int Channel(DWORD pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

} // namespace

QImage ImageOf(const display::Surface& surface)
{
    QImage image(surface.FineWidth(), surface.FineHeight(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | surface.FinePixel(x, y);
    }
    // At a scale of 1.5, an image 150 pixels wide is then drawn 100 units wide, the size the
    // surface has in the window.
    image.setDevicePixelRatio(surface.Scale());
    return image;
}

QImage ImageOfBitmap(HBITMAP bitmap)
{
    const auto* object = gdi::Find<gdi::BitmapObject>(bitmap);
    return object != nullptr ? ImageOf(object->pixels) : QImage();
}

QImage ImageOfIcon(HICON icon)
{
    SIZE size{};
    if (!gdi::GetIconSize(icon, size) || size.cx <= 0 || size.cy <= 0)
        return {};
    const gdi::Surface onBlack = DrawnIcon(icon, size, 0x000000);
    const gdi::Surface onWhite = DrawnIcon(icon, size, 0xFFFFFF);
    QImage image(size.cx, size.cy, QImage::Format_ARGB32);
    for (int y = 0; y < size.cy; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.cx; ++x) {
            const DWORD black = onBlack.Pixel(x, y);
            const DWORD white = onWhite.Pixel(x, y);
            // Green 100 on black and 227 on white differ by 127, so alpha is 128; no difference
            // means opaque, a difference of 255 fully clear.
            const int alpha = std::clamp(255 - (Channel(white, 8) - Channel(black, 8)), 0, 255);
            // The drawing on black holds the colour already multiplied by alpha, but Format_ARGB32
            // wants it plain: 100 at alpha 128 becomes 199. Alpha 0 has no colour to recover and
            // must not be divided by.
            const auto colour = [&](int shift) { return alpha == 0 ? 0 : std::min(255, Channel(black, shift) * 255 / alpha); };
            line[x] = qRgba(colour(16), colour(8), colour(0), alpha);
        }
    }
    return image;
}

QIcon IconOf(HICON big, HICON small)
{
    QIcon icon;
    for (HICON each : {big, small}) {
        const QImage image = ImageOfIcon(each);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

SurfaceView::SurfaceView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt no longer erases the background before a paint, so only what the image covers is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void SurfaceView::SetImage(QImage image)
{
    image_ = std::move(image);
    update();
}

void SurfaceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image_);
}

} // namespace tarnwick::qt
