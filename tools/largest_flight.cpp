/*
 * Makes up a flight and a task that are the same on each call. flightOfRecords moves one Track on
 * a second at a time with step, and fixOf and switchOf turn its state into records. step and fixOf
 * draw from one random generator, so adding or reordering a draw changes what follows. The task
 * takes its date and serial number from the same constants.
 */
#include "largest_flight.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace largest {
namespace {

// 35 * 1296 + 35 * 36 + 35, which is ZZZ in base 36; SHORT_NAME spells it, so both change
// together.
constexpr int32_t SERIAL_NUMBER = 46655;
constexpr FlightDate FLIGHT_DATE{19, 1, 2019};
constexpr int RECORD_COUNT = static_cast<int>(FLIGHT_BUFFER_SLOTS);

// A glider's track: position in thousandths of a minute, a slowly turning heading and an
// altitude that climbs in thermals and glides down between them.
struct Track {
    long latitude = 50L * 60000 + 45123;  // 50 degrees 45.123 minutes north
    long longitude = 6L * 60000 + 5678;   // 6 degrees 5.678 minutes east
    int heading = 0;                      // 0 to 359 degrees
    int altitude = 420;                   // metres
    int climb = 2;
    int clock = 10 * 3600;  // seconds since midnight
};

void step(Track& track, std::mt19937& random)
{
    // random() is unsigned, so the cast must come before - 10; + 360 keeps the sum from going
    // negative, as in 4 - 10 + 360 = 354.
    track.heading = (track.heading + static_cast<int>(random() % 21) - 10 + 360) % 360;
    static constexpr int northward[8] = {20, 14, 0, -14, -20, -14, 0, 14};  // about 130 km/h
    int octant = track.heading / 45;
    track.latitude += northward[octant];
    // East is the northward table read two octants back, a sine from a cosine: octant 2 (from 90
    // degrees) takes entry 0, which is 20.
    track.longitude += northward[(octant + 6) % 8];
    if (random() % 120 == 0) track.climb = -track.climb;
    // Moves 1 to 3 metres a second; at a bound the altitude stays until climb changes sign.
    track.altitude = std::clamp(track.altitude + track.climb + static_cast<int>(random() % 3) - 1, 300, 2600);
    track.clock += 1;
}

FlightRecord fixOf(const Track& track, std::mt19937& random, uint16_t kind)
{
    uint8_t flags = FLAG_VALID;
    // Comes first because it clears the whole byte; the next lines still add their bits.
    if (random() % 50 == 0) flags = 0;                                                // a fix without GPS lock
    flags = static_cast<uint8_t>(flags | ((random() % 10) << FLAG_EXTENSION_SHIFT));  // satellites in use
    if (random() % 4 == 0) flags |= FLAG_EON;                                         // engine noise
    int clock = track.clock;
    // Latitude 3045123 splits into 50 degrees and 45123. The casts hold for a full flight: 9996
    // steps of at most 20 shift it by under 4 degrees, and its clock ends at 13:16:36.
    return dsf::fix(static_cast<uint8_t>(clock / 3600), static_cast<uint8_t>(clock / 60 % 60),
                    static_cast<uint8_t>(clock % 60), static_cast<uint8_t>(track.latitude / 60000),
                    static_cast<uint16_t>(track.latitude % 60000), static_cast<uint8_t>(track.longitude / 60000),
                    static_cast<uint16_t>(track.longitude % 60000), flags, static_cast<int16_t>(track.altitude),
                    static_cast<int16_t>(track.altitude + 23), kind);
}

FlightRecord switchOf(uint8_t state, const Track& track)
{
    int clock = track.clock;
    return dsf::switchEvent(state, static_cast<uint8_t>(clock / 3600), static_cast<uint8_t>(clock / 60 % 60),
                            static_cast<uint8_t>(clock % 60), FLIGHT_DATE.day, FLIGHT_DATE.month,
                            static_cast<uint8_t>(FLIGHT_DATE.year % 100));
}

// Takes whole seconds of arc, not Track's thousandths of a minute: 182707 becomes 504507N.
dsf::PointText point(std::string name, long latitudeSeconds, long longitudeSeconds)
{
    char latitude[32];   // 7 characters for the track's values; room for any long
    char longitude[32];  // 8 characters
    std::snprintf(latitude, sizeof latitude, "%02ld%02ld%02ldN", latitudeSeconds / 3600, latitudeSeconds / 60 % 60,
                  latitudeSeconds % 60);
    std::snprintf(longitude, sizeof longitude, "%03ld%02ld%02ldE", longitudeSeconds / 3600, longitudeSeconds / 60 % 60,
                  longitudeSeconds % 60);
    name.resize(POINT_NAME_LENGTH, ' ');
    return {name, latitude, longitude};
}

}  // namespace

dsf::FlightFixture largestFlight() { return flightOfRecords(RECORD_COUNT); }

dsf::FlightFixture flightOfRecords(int recordCount)
{
    dsf::FlightFixture flight;
    flight.containerVersion = 257;
    flight.serialNumber = SERIAL_NUMBER;
    flight.flightDate = FLIGHT_DATE;
    flight.gpsDatum = 100;  // WGS-84, the datum the IGC file names
    flight.records.reserve(recordCount);

    // The standard fixes this generator's sequence, and the % draws do without the library's
    // distributions, whose results may differ between implementations.
    std::mt19937 random(20190119);
    Track track;
    // Switched on before the first fix, off after the last; SWITCH_PAUSES times off and on
    // in between; a photo mark every so often.
    const int pauseEvery = recordCount / (SWITCH_PAUSES + 1);
    // 10000 / 11 gives 909, so the marks fall at 909 to 9090, and 9999 is the closing switch
    // event. A count below 11 would make this 0, a division by zero in the loop.
    const int photoEvery = recordCount / (PHOTO_MARKS + 1);
    flight.records.push_back(switchOf(SWITCH_ON, track));
    while (static_cast<int>(flight.records.size()) < recordCount - 1) {
        int index = static_cast<int>(flight.records.size());
        step(track, random);
        // A pause takes two records and must leave the last slot free. With 103 records pauseEvery
        // is 25, and index 100 fails 102 < 102, so no fourth pause comes.
        if (index % pauseEvery == 0 && index + 2 < recordCount - 1) {
            flight.records.push_back(switchOf(SWITCH_OFF, track));
            // Only the time jumps, by ten minutes; position and altitude stand still.
            track.clock += 600;
            flight.records.push_back(switchOf(SWITCH_ON, track));
            continue;
        }
        uint16_t kind = (index % photoEvery == 0) ? RECORD_PHOTO_MARK : RECORD_FIX;
        flight.records.push_back(fixOf(track, random, kind));
    }
    step(track, random);
    flight.records.push_back(switchOf(SWITCH_OFF, track));
    return flight;
}

dsf::TaskFixture largestTask()
{
    dsf::TaskFixture task;
    task.pilot = "Hans-Joachim Mustermann-Oberhuber (GER)";
    task.gliderType = "Schempp-Hirth Ventus 2cxT 18m mit Motor";
    task.competitionClass = "Offene Klasse / Doppelsitzer gemischt";
    task.gliderId = "D-KXYZ Wettbewerbskennzeichen XY-2019";
    task.taskType = "Zielflug mit 14 Wendepunkten, 987,6 km";
    task.startType = "Flugzeugschlepp bis 600 m, Startlinie 10";
    for (std::string* text :
         {&task.pilot, &task.gliderType, &task.competitionClass, &task.gliderId, &task.taskType, &task.startType}) {
        // Dots, because blanks at the end would equal the slot's own padding.
        text->resize(SLOT_TEXT_LENGTH, '.');
    }
    const long home = 50L * 3600 + 45 * 60 + 7;
    const long east = 6L * 3600 + 5 * 60 + 41;
    task.takeoff = point("Flugplatz Merzbrueck", home, east);
    task.start = point("Startlinie Aachen No", home + 300, east + 120);
    // Names of the full 20 characters, so that no trailing blank is cut.
    static constexpr const char* turnPointNames[TURN_POINT_SLOTS] = {
        "TP01 Monschau Kirche", "TP02 Stausee Obersee", "TP03 Burg Nideggen 1", "TP04 Zuelpich Kirche",
        "TP05 Euskirchen Bahn", "TP06 Bad Muenstereif", "TP07 Nuerburgring No", "TP08 Mayen Genovevab",
        "TP09 Laacher See Abt", "TP10 Ahrweiler Markt", "TP11 Rheinbach Wasse", "TP12 Bonn Hangelar A",
        "TP13 Dueren Annakirc", "TP14 Eschweiler Burg"};
    for (int i = 0; i < TURN_POINT_SLOTS; ++i) {
        // The last point, i = 13, has latitude 182707 + 1800 + 9503 = 194010 seconds, written
        // 535330N.
        task.turnPoints.push_back(point(turnPointNames[i], home + 1800 + 731L * i, east + 2400 + 1093L * i));
    }
    task.finish = point("Ziellinie Merzbrueck", home + 59, east + 59);
    task.flightDate = FLIGHT_DATE;
    task.flightNumber = 1;
    task.serialNumber = SERIAL_NUMBER;
    task.firmwareVersion = 0x0203;
    return task;
}

description::Description largestDescription()
{
    description::Description d;
    d.keyPath = dsf::testKeyPath(KEY_NAME);
    d.flight = largestFlight();
    // make-dsf writes the task container only when this is set.
    d.hasTask = true;
    d.task = largestTask();
    return d;
}

}  // namespace largest
