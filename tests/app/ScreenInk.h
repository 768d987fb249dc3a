#pragma once

// The colours of text as a window's picture shows it: in a region of the picture, the
// background is the commonest colour and the ink the colour that stands out most from it (a
// stem's middle; smoothed edges lie between the two).

#include "app/ReadableColor.h"

#include <QImage>
#include <QRect>

#include <map>

namespace tarnwick::test {

struct ScreenInk {
    COLORREF background = 0;
    COLORREF ink = 0;
    double contrast = 1.0;
};

// `region` is in the program's pixels; the picture may have more device pixels per pixel.
inline ScreenInk InkIn(const QImage& picture, const QRect& region)
{
    const double ratio = picture.devicePixelRatio();
    const QRect device(QPoint(int(region.left() * ratio), int(region.top() * ratio)),
                       QSize(int(region.width() * ratio), int(region.height() * ratio)));
    const auto colorAt = [&picture](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return RGB(BYTE(qRed(pixel)), BYTE(qGreen(pixel)), BYTE(qBlue(pixel)));
    };
    std::map<COLORREF, int> counts;
    const QRect inside = device.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[colorAt(x, y)];
    ScreenInk found;
    int most = 0;
    for (const auto& [color, count] : counts)
        if (count > most) {
            most = count;
            found.background = color;
        }
    for (const auto& [color, count] : counts)
        if (const double contrast = ContrastRatio(color, found.background); contrast > found.contrast) {
            found.contrast = contrast;
            found.ink = color;
        }
    return found;
}

inline std::ostream& operator<<(std::ostream& out, const ScreenInk& ink)
{
    return out << "ink " << std::hex << ink.ink << " on " << ink.background << std::dec << ", contrast " << ink.contrast;
}

} // namespace tarnwick::test
