#pragma once
// Hexadecimal digits, as the G records write the signatures and the key and the key file
// writes its numbers: upper case when written, either case when read.

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// The value of one hexadecimal digit of either case, or -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
