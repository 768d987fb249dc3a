/*
 * Scales an integer by a fraction in 64 bits, rounding the magnitude before the sign is put back.
 */
#include "platform/base/windef.h"

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator < 0 ? -denominator : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Division truncates, so half the divisor goes in first: -5 * 1 / 2 becomes (5 + 1) / 2 = 3,
    // then -3.
    const long long magnitude = (product < 0 ? -product : product) + half;
    const long long quotient = magnitude / (denominator < 0 ? -static_cast<long long>(denominator) : denominator);
    const long long result = negative ? -quotient : quotient;
    // A quotient outside int also gives -1, which a caller cannot tell from a true -1.
    if (result > 0x7FFFFFFF || result < -0x7FFFFFFFLL - 1)
        return -1;
    return int(result);
}
