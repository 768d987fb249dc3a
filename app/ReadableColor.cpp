/*
 * Measures the contrast of two colours and shifts a text colour until it stands out enough.
 * Luminance is built from the linear value of each channel, contrast from two luminances, and
 * ReadableTextColor tries ever stronger mixes against that contrast.
 */
#include "app/ReadableColor.h"

#include <cmath>

namespace {

double LinearChannel(BYTE nValue)
{
    const double dValue = nValue / 255.0;
    // Near black the sRGB curve is a straight line: 10 of 255 is 0.039 and is divided, 11 is 0.043
    // and takes the power.
    return dValue <= 0.04045 ? dValue / 12.92 : std::pow((dValue + 0.055) / 1.055, 2.4);
}

BYTE MixChannel(BYTE nFrom, BYTE nTo, int nStep, int nSteps)
{
    // Half of nSteps is added to round to the nearest: from 0 to 255, step 1 of 64 gives 287 / 64
    // = 4, not 3.
    return BYTE((nFrom * (nSteps - nStep) + nTo * nStep + nSteps / 2) / nSteps);
}

COLORREF MixColor(COLORREF crFrom, COLORREF crTo, int nStep, int nSteps)
{
    return RGB(MixChannel(GetRValue(crFrom), GetRValue(crTo), nStep, nSteps),
               MixChannel(GetGValue(crFrom), GetGValue(crTo), nStep, nSteps),
               MixChannel(GetBValue(crFrom), GetBValue(crTo), nStep, nSteps));
}

} // namespace

double ColorLuminance(COLORREF cr)
{
    return 0.2126 * LinearChannel(GetRValue(cr)) + 0.7152 * LinearChannel(GetGValue(cr)) +
           0.0722 * LinearChannel(GetBValue(cr));
}

double ContrastRatio(COLORREF crOne, COLORREF crOther)
{
    const double dOne = ColorLuminance(crOne);
    const double dOther = ColorLuminance(crOther);
    const double dLighter = dOne > dOther ? dOne : dOther;
    const double dDarker = dOne > dOther ? dOther : dOne;
    // The 0.05 keeps black from dividing by zero and sets the top of the range: 1.05 / 0.05 = 21.
    return (dLighter + 0.05) / (dDarker + 0.05);
}

COLORREF ReadableTextColor(COLORREF crWanted, COLORREF crBack)
{
    if (ContrastRatio(crWanted, crBack) >= g_dTextContrastAim)
        return crWanted;
    // Toward whichever of white and black stands out more from the background. One of them always
    // reaches the minimum, though on a mid grey neither reaches the aim.
    const COLORREF crToward =
        ContrastRatio(RGB(255, 255, 255), crBack) >= ContrastRatio(RGB(0, 0, 0), crBack) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const int nSteps = 64;
    // The first mix that reaches the aim stays closest to crWanted. Step 64 would be crToward
    // itself, which is returned below even when it misses the aim.
    for (int nStep = 1; nStep < nSteps; ++nStep) {
        const COLORREF crMixed = MixColor(crWanted, crToward, nStep, nSteps);
        if (ContrastRatio(crMixed, crBack) >= g_dTextContrastAim)
            return crMixed;
    }
    return crToward;
}

COLORREF ReadableTextColor(COLORREF crWanted, COLORREF crBack, COLORREF crAlternative)
{
    if (ContrastRatio(crWanted, crBack) >= g_dTextContrastAim)
        return crWanted;
    // From here crWanted plays no part: any mixing starts from the alternative.
    return ReadableTextColor(crAlternative, crBack);
}
