/*
 * Returns a new copy of one fixed declaration on each call, so a test can change fields such as
 * the serial number without touching another test's task.
 */
#include "sample_task.h"

dsf::TaskFixture sampleTask()
{
    dsf::TaskFixture task;
    task.pilot = "Hans Mustermann";
    task.gliderType = "ASW 24";
    task.competitionClass = "Standard";
    task.gliderId = "D-1234";
    task.taskType = "Dreieck";
    task.startType = "Windenstart";
    task.takeoff = dsf::PointText{"Takeoff", "505030N", "0061540E"};
    task.start = dsf::PointText{"Abflug", "504000N", "0062000E"};
    task.turnPoints = {dsf::PointText{"TP1", "504530N", "0060701E"}};
    task.finish = dsf::PointText{"Ziel", "505030N", "0061540E"};
    task.flightDate = {17, 7, 2001};
    task.flightNumber = 1;
    task.serialNumber = 4711;
    // The low byte is the major number: 0x0203 means 3.2.
    task.firmwareVersion = 0x0203;
    return task;
}
