#pragma once
// The task declaration the tests sign beside their flights: every text slot filled, a
// takeoff, start, one turn point and finish, for 17 July 2001, recorder 4711, flight 1,
// firmware 3.2.
#include "dsf_builder.h"

dsf::TaskFixture sampleTask();
