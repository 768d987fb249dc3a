#include "platform/qt/fonts_p.h"

#include "platform/display/surface.h"
#include "platform/qt/text_p.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarnwick::qt {
namespace {

// Where Debian's fonts-wine puts its Tahoma-compatible faces, outside the desktop's font paths.
constexpr const char* kDialogFaceFiles[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

// usWinAscent and usWinDescent of the face's OS/2 table, in pixels, each rounded as Windows
// rounds them; Qt's height for a face without the table.
int WindowsLineHeight(const QFont& font, const QFontMetrics& metrics)
{
    constexpr int kWinAscent = 74; // byte offsets in the OS/2 table
    constexpr int kWinDescent = 76;
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray table = raw.fontTable("OS/2");
    if (table.size() < kWinDescent + 2 || raw.unitsPerEm() <= 0)
        return metrics.height();
    const auto read = [&table](int at) { return (static_cast<unsigned char>(table[at]) << 8) | static_cast<unsigned char>(table[at + 1]); };
    const double scale = raw.pixelSize() / raw.unitsPerEm();
    const int height = qRound(read(kWinAscent) * scale) + qRound(read(kWinDescent) * scale);
    return std::max(metrics.height(), height);
}

} // namespace

QString DialogFamily()
{
    static const QString family = [] {
        const QString tahoma = QStringLiteral("Tahoma");
        if (!QFontDatabase::hasFamily(tahoma))
            for (const char* file : kDialogFaceFiles)
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return QFontDatabase::hasFamily(tahoma) ? tahoma : QString();
    }();
    return family;
}

QString FamilyFor(const std::string& face)
{
    const QString family = ToQt(face);
    const bool dialogFace = family.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0;
    if (dialogFace && !DialogFamily().isEmpty())
        return DialogFamily();
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        return family;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont MakeFont(const display::FontSpec& wanted)
{
    QFont font(FamilyFor(wanted.face));
    constexpr double kPointsPerPixelAt96Dpi = 72.0 / 96.0;
    font.setPointSizeF(std::max(1, wanted.height) * kPointsPerPixelAt96Dpi);
    font.setWeight(QFont::Weight(std::clamp(wanted.weight, 100, 900)));
    font.setItalic(wanted.italic);
    return font;
}

const FontCache::Entry& FontCache::Find(const display::FontSpec& wanted)
{
    const Key key{wanted.face, wanted.height, wanted.weight, wanted.italic};
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        const QFont font = MakeFont(wanted);
        const QFontMetrics metrics(font);
        found = entries_.emplace(key, Entry{font, metrics, QFontMetricsF(font), WindowsLineHeight(font, metrics)}).first;
    }
    return found->second;
}

const QFont& FontCache::Font(const display::FontSpec& wanted)
{
    return Find(wanted).font;
}

const QFontMetrics& FontCache::Metrics(const display::FontSpec& wanted)
{
    return Find(wanted).metrics;
}

const QFontMetricsF& FontCache::ExactMetrics(const display::FontSpec& wanted)
{
    return Find(wanted).exactMetrics;
}

int FontCache::LineHeight(const display::FontSpec& wanted)
{
    return Find(wanted).lineHeight;
}

display::TextMetrics MeasureFont(const QFontMetrics& metrics)
{
    return {metrics.height(), metrics.ascent(), metrics.averageCharWidth()};
}

SIZE MeasureText(const QFontMetricsF& metrics, std::string_view text)
{
    return {LONG(std::ceil(metrics.horizontalAdvance(ToQt(text)))), LONG(std::ceil(metrics.height()))};
}

namespace {

// Draws one line into `image` with the first character cell's top left corner at `origin`, at
// the image's device pixel ratio.
void PaintTextLine(QImage& image, const QFont& font, QPoint origin, std::string_view text, COLORREF color, int underline)
{
    QPainter painter(&image);
    painter.translate(origin);
    const QColor pen(GetRValue(color), GetGValue(color), GetBValue(color));
    painter.setPen(pen);
    painter.setFont(font);
    // An image's metrics are in its own pixels whatever its device pixel ratio, so both
    // resolutions place the text alike.
    const QFontMetrics metrics(font, &image);
    const QString shown = ToQt(text);
    painter.drawText(QPoint(0, metrics.ascent()), shown);
    if (underline >= 0 && underline < int(text.size())) {
        const int first = UnitsBefore(text, underline);
        const QString prefix = shown.left(first);
        const int left = metrics.horizontalAdvance(prefix);
        const int right = metrics.horizontalAdvance(shown.left(first + 1));
        const int y = metrics.ascent() + std::max(1, metrics.underlinePos());
        painter.fillRect(QRect(left, y, std::max(1, right - left), std::max(1, metrics.lineWidth())), pen);
    }
}

} // namespace

void DrawTextLine(display::Surface& surface, const QFont& font, POINT origin, std::string_view text, COLORREF color,
                  const RECT& clip, int underline)
{
    const RECT area = display::Intersection(clip, surface.Bounds());
    if (display::IsEmptyArea(area) || text.empty())
        return;
    const QPoint at(origin.x - area.left, origin.y - area.top);

    // The text is drawn over a copy of what is there, so that its smoothed edges blend with the
    // caller's background, and only the clipped area is copied back. A surface with a finer copy
    // gets the text drawn again there, at the screen's resolution; that copy is read before the
    // coarse pixels are written back, which would cover it with their blocks.
    const RECT fine = surface.FineArea(area);
    QImage sharp;
    if (surface.Scale() != 1.0) {
        sharp = QImage(fine.right - fine.left, fine.bottom - fine.top, QImage::Format_RGB32);
        for (int y = 0; y < sharp.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(sharp.scanLine(y));
            for (int x = 0; x < sharp.width(); ++x)
                line[x] = 0xFF000000u | surface.FinePixel(fine.left + x, fine.top + y);
        }
        sharp.setDevicePixelRatio(surface.Scale());
        PaintTextLine(sharp, font, at, text, color, underline);
    }

    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | surface.Pixel(area.left + x, area.top + y);
    }
    PaintTextLine(image, font, at, text, color, underline);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            surface.SetPixel(area.left + x, area.top + y, line[x] & 0x00FFFFFFu);
    }

    for (int y = 0; y < sharp.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(sharp.constScanLine(y));
        for (int x = 0; x < sharp.width(); ++x)
            surface.SetFinePixel(fine.left + x, fine.top + y, line[x] & 0x00FFFFFFu);
    }
}

} // namespace tarnwick::qt
