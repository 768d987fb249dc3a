#pragma once

// Text colours that stay readable on the desktop's background. The program's own colours were
// chosen for a light face; on a dark one they keep their meaning through a colour of the
// desktop's (its link colour for the dark blue) or a lighter shade of themselves.

#include "platform/gdi/gdi.h"

// The smallest contrast between text and its background that reads well for ordinary text.
inline constexpr double g_dMinTextContrast = 4.5;
// The contrast a text colour is chosen for. The smoothed strokes of small text never quite reach
// the colour itself and show less contrast than it has, so the choice aims above the minimum.
inline constexpr double g_dTextContrastAim = 5.0;

// The relative luminance of an sRGB colour, from 0 (black) to 1 (white).
double ColorLuminance(COLORREF cr);
// The contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white).
double ContrastRatio(COLORREF crOne, COLORREF crOther);

// crWanted when it reaches g_dTextContrastAim on crBack; otherwise crWanted mixed with white
// (on a dark background) or black (on a light one), just enough to reach it.
COLORREF ReadableTextColor(COLORREF crWanted, COLORREF crBack);
// crWanted when it reaches g_dTextContrastAim on crBack; otherwise crAlternative, the desktop's
// colour of the same meaning, mixed as above when it does not reach it either.
COLORREF ReadableTextColor(COLORREF crWanted, COLORREF crBack, COLORREF crAlternative);
