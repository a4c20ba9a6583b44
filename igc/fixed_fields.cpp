/*
 * Collects the digits lowest first, then appends sign, zeros and the digits reversed.
 */
#include "fixed_fields.h"

void appendNumber(FieldLine& line, bool negative, unsigned long magnitude, int width)
{
    char digits[24];
    int count = 0;
    // Tested at the end so that 0 still yields one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) appendChar(line, '-');
    // For -7 at width 4, 4 - 1 - 1 gives two zeros.
    for (int padding = width - count - (negative ? 1 : 0); padding > 0; --padding) appendChar(line, '0');
    while (count > 0) appendChar(line, digits[--count]);
}
