/*
 * Holds the one active driver pointer, which Driver() replaces with a built-in headless display
 * while it is null. That display takes its measuring and its drawing from the same font metrics,
 * so a drawn line spans the extent measured for it.
 */
#include "platform/display/driver.h"

#include "platform/display/surface.h"

#include <cstdio>
#include <cstdlib>

namespace tarnwick::display {
namespace {

DisplayDriver* activeDriver = nullptr;

int CharacterHeight(const FontSpec& font)
{
    // A height of zero or below counts as 11.
    return font.height > 0 ? font.height : 11;
}

} // namespace

void HeadlessDisplay::WaitForInput()
{
    // A loop that waits here would wait for ever: nobody can give it input.
    std::fputs("tarnwick: a message loop waited for input, but no display is attached\n", stderr);
    std::abort();
}

TextMetrics HeadlessDisplay::MeasureFont(const FontSpec& font)
{
    const int h = CharacterHeight(font);
    // Adding 5 before the division rounds the width to the nearest pixel: for a height of 20, 145
    // / 11 gives 13, where 140 / 11 is about 12.7.
    return {h + 2, h, (7 * h + 5) / 11};
}

SIZE HeadlessDisplay::MeasureText(const FontSpec& font, std::string_view text)
{
    const TextMetrics metrics = MeasureFont(font);
    return {LONG(metrics.averageWidth * LONG(text.size())), metrics.height};
}

void HeadlessDisplay::DrawTextLine(Surface& surface, const FontSpec& font, POINT origin, std::string_view text,
                                   COLORREF color, const RECT& clip, int)
{
    const TextMetrics metrics = MeasureFont(font);
    const DWORD pixel = PixelOf(color);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\t')
            continue;
        // The position comes from the byte index, so skipped blanks still take up their column.
        const LONG left = origin.x + LONG(i) * metrics.averageWidth;
        const RECT cell{left, origin.y, left + metrics.averageWidth, origin.y + metrics.height};
        surface.Fill(Intersection(cell, clip), pixel);
    }
}

DisplayDriver& Driver()
{
    static HeadlessDisplay fallback;
    return activeDriver != nullptr ? *activeDriver : fallback;
}

void SetDriver(DisplayDriver* driver)
{
    activeDriver = driver;
}

// The driver is borrowed and must outlive the scope. Nested scopes have to end in reverse order,
// or an older pointer is put back.
ScopedDriver::ScopedDriver(DisplayDriver& driver)
    : previous_(activeDriver)
{
    activeDriver = &driver;
}

ScopedDriver::~ScopedDriver()
{
    activeDriver = previous_;
}

} // namespace tarnwick::display
