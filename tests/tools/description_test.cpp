// The description text: what `describe` writes, readDescription (make-dsf's reader) reads
// back as the same flight and task, so make-dsf builds the same containers from it. The
// IGC conformance check relies on it for the largest flight.
#include <gtest/gtest.h>

#include <string>

#include "description.h"
#include "largest_flight.h"
#include "scratch_dir.h"

namespace {

// Every field the text form has: both hemispheres, invalid fixes, negative altitudes, a
// switch state other than on and off, a stored record size, a vacant turn point, point
// names with blanks, the older task layout.
description::Description oddDescription()
{
    description::Description d;
    d.keyPath = "../keys/test512-e3.txt";
    d.flight.containerVersion = 256;
    d.flight.serialNumber = -12;
    d.flight.flightDate = {31, 12, 1998};
    d.flight.gpsDatum = 7;
    d.flight.recordSize = 15;
    d.flight.records = {
        dsf::switchEvent(SWITCH_ON, 23, 59, 58, 1, 2, 3),
        dsf::fix(23, 59, 59, 33, 52000, 151, 12345, FLAG_SOUTH | FLAG_WEST | FLAG_EON | (15 << FLAG_EXTENSION_SHIFT),
                 -9999, -1),
        dsf::photoMark(0, 0, 1, 0, 0, 0, 0, 0, 0, 32767),
        dsf::switchEvent(7, 0, 0, 2),
    };
    d.hasTask = true;
    d.oldLayout = true;
    d.task.pilot = "A_B  C";
    d.task.takeoff = dsf::PointText{"Aachen Merzbrueck", "504921N", "0061110E"};
    d.task.turnPoints = {std::nullopt, dsf::PointText{"TP 2", "335959S", "1511259W"}};
    d.task.flightDate = d.flight.flightDate;
    d.task.serialNumber = d.flight.serialNumber;
    d.task.flightNumber = -3;
    d.task.firmwareVersion = 0x0C01;
    return d;
}

dsf::Bytes taskBytes(const description::Description& d)
{
    return d.oldLayout ? dsf::bytesOf(dsf::oldTaskBlock(d.task)) : dsf::bytesOf(dsf::taskBlock(d.task));
}

TEST(Description, ReadsBackAsTheFlightAndTaskItDescribes)
{
    for (const description::Description& written : {largest::largestDescription(), oddDescription()}) {
        ScratchDir scratch;
        writeFileText(scratch / "flight.txt", description::describe(written));
        const description::Description read = description::readDescription((scratch / "flight.txt").string());

        EXPECT_EQ(read.keyPath, written.keyPath);
        EXPECT_EQ(read.flight.recordSize, written.flight.recordSize);
        EXPECT_EQ(read.flight.gpsDatum, written.flight.gpsDatum);
        // The signed bytes hold everything else of the flight; the container adds nothing.
        EXPECT_EQ(dsf::flightStream(read.flight), dsf::flightStream(written.flight)) << written.keyPath;
        ASSERT_EQ(read.hasTask, written.hasTask);
        EXPECT_EQ(read.oldLayout, written.oldLayout);
        EXPECT_EQ(taskBytes(read), taskBytes(written)) << written.keyPath;
    }
}

}  // namespace
