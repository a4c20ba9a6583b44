// The spinner moved over many indices at once shows what it shows moved one index at a
// time, from any index on and in pieces of any length.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console.h"

namespace {

TEST(Spinner, ManyIndicesAtOnceShowWhatOneAtATimeShows)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 200; ++trial) {
        CollectedConsole oneByOne;
        CollectedConsole inPieces;
        ProgressSpinner single;
        single.console = &oneByOne;
        ProgressSpinner many;
        many.console = &inPieces;
        uint32_t index = random() % 70000;
        for (int piece = 0; piece < 20; ++piece) {
            const uint32_t count = random() % 3 == 0 ? random() % 4 : random() % 3000;
            for (uint32_t i = index; i < index + count; ++i) advanceSpinner(single, i);
            advanceSpinnerOver(many, index, count);
            index += count;
        }
        ASSERT_EQ(inPieces.out, oneByOne.out) << trial;
        EXPECT_EQ(many.counter, single.counter);
    }
}

}  // namespace
