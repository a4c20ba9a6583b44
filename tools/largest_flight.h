#pragma once
// The largest flight the data model allows, for benchmarks and their tests: 10000 records
// (the whole flight buffer) in the extended form, a realistic mix of fixes with a few
// photo marks and switch events, and a full task of 14 turn points with every text slot
// and point name at its full width. The same inputs on every call (a fixed seed).
#include <string_view>

#include "description.h"
#include "dsf_builder.h"

namespace largest {

// An IGC short file name that matches the flight: 19 January 2019, maker D, serial
// number ZZZ (46655), flight 1.
inline constexpr std::string_view SHORT_NAME = "91JDZZZ1";
// The key both containers are signed with: 512 bits, so that the IGC file carries it whole.
inline constexpr std::string_view KEY_NAME = "test512-e65537";

inline constexpr int PHOTO_MARKS = 10;
inline constexpr int SWITCH_PAUSES = 3;  // switched off and on again in flight

dsf::FlightFixture largestFlight();
// The same kind of flight with `recordCount` records (at least 100, at most the flight
// buffer), for measuring how a cost grows with the flight.
dsf::FlightFixture flightOfRecords(int recordCount);
dsf::TaskFixture largestTask();
// Both as a make-dsf description, with the path of their key file.
description::Description largestDescription();

}  // namespace largest
