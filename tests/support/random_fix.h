#pragma once
// Fixes with the values flights have: every field within its column, and often at a
// bound of it (0 or the largest value the column takes), the flags any byte.
#include <random>

#include "flight_record.h"

FixRecord fixWithinColumns(std::mt19937& random);
