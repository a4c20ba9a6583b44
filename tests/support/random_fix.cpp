/*
 * Draws a fix from the caller's generator, so the same seed and the same earlier draws give the
 * same fix.
 */
#include "random_fix.h"

FixRecord fixWithinColumns(std::mt19937& random)
{
    // One draw in four gives 0, one the bound, and two a value from 0 to the bound inclusive:
    // pick(99) can return 99, not 100.
    auto pick = [&random](unsigned bound) {
        const unsigned choice = random() % 4;
        return choice == 0 ? 0u : choice == 1 ? bound : static_cast<unsigned>(random() % (bound + 1));
    };
    FixRecord f{};
    f.kind = RECORD_FIX;
    f.hours = static_cast<uint8_t>(pick(99));
    f.minutes = static_cast<uint8_t>(pick(99));
    f.seconds = static_cast<uint8_t>(pick(99));
    f.latDegrees = static_cast<uint8_t>(pick(99));
    f.lonDegrees = static_cast<uint8_t>(pick(255));
    f.latMinutes = static_cast<uint16_t>(pick(65535));
    f.lonMinutes = static_cast<uint16_t>(pick(65535));
    f.pressureAltitude = static_cast<int16_t>(pick(32767));
    f.gpsAltitude = static_cast<int16_t>(pick(32767));
    f.flags = static_cast<uint8_t>(random());
    return f;
}
