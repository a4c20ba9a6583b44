/*
 * Builds the flight and task that the tests share, and the texts they expect from the programs. A
 * sample goes from a fixture to a container made with the sample key and then to bytes; the
 * in-process converter turns those bytes into the expected IGC text. Expected messages are
 * formatted from the programs' own message tables, so a changed wording needs no change here.
 */
#include "samples.h"

#include <algorithm>
#include <cstdio>

#include "console_output.h"
#include "messages.h"

dsf::FlightFixture sampleFlightFixture()
{
    dsf::FlightFixture flight;
    flight.gpsDatum = 100;
    // The switch-on event must stay first, since a test cuts the list down to it and appends its
    // own fixes. The later records bring in south and west, a fix with no flags, and negative
    // altitudes.
    flight.records = {
        dsf::switchEvent(SWITCH_ON, 10, 0, 0, 1, 2, 3),
        dsf::fix(10, 0, 5, 50, 45123, 6, 5678, FLAG_VALID | FLAG_EON | 0x30, 420, 433),
        dsf::photoMark(10, 0, 15, 50, 45300, 6, 5750, FLAG_VALID | FLAG_SOUTH | FLAG_WEST, 445, 452),
        dsf::fix(10, 0, 20, 50, 45390, 6, 5790, 0, -12, -3),
        dsf::switchEvent(SWITCH_OFF, 10, 0, 25, 4, 5, 6),
    };
    return flight;
}

dsf::TaskFixture sampleTaskFixture()
{
    dsf::TaskFixture task;
    task.takeoff = dsf::PointText{"Oerlinghausen", "515602N", "0083940E"};
    task.start = dsf::PointText{"Abflug", "515700N", "0084500E"};
    // Tests search the IGC text for this name and replace its five letters to make a changed task.
    task.turnPoints = {dsf::PointText{"Porta", "521422N", "0085418E"}, std::nullopt};
    task.finish = dsf::PointText{"Oerlinghausen", "515602N", "0083940E"};
    return task;
}

void toOlderForm(dsf::FlightFixture& flight)
{
    flight.containerVersion = 256;
    for (FlightRecord& record : flight.records) {
        if (recordKind(record) == RECORD_SWITCH) continue;
        // The view is held in a local copy, so the changed fix has to be stored back into the
        // record.
        FixRecord fix = fixView(record);
        fix.gpsAltitude = 0;
        fix.flags &= static_cast<uint8_t>(~FLAG_EON);
        record = toRecord(fix);
    }
}

dsf::Container sampleFlightContainer() { return dsf::flightContainer(sampleFlightFixture(), dsf::testKey(SAMPLE_KEY)); }

dsf::Container sampleTaskContainer()
{
    return dsf::taskContainer(dsf::taskBlock(sampleTaskFixture()), dsf::testKey(SAMPLE_KEY));
}

Bytes sampleFlight() { return dsf::containerBytes(sampleFlightContainer()); }
Bytes sampleTask() { return dsf::containerBytes(sampleTaskContainer()); }

Bytes sampleFlightKeyFirst()
{
    dsf::Container c = sampleFlightContainer();
    // Key parts, then the signature, then the data items in their order.
    std::stable_partition(c.items.begin(), c.items.end(),
                          [](const dsf::Item& item) { return item.tag == dsf::TAG_KEY_PART; });
    // The first pass has put the key parts in front, and a stable partition keeps that order, so
    // the signature lands right behind them. Data, signature, key becomes key, data, signature and
    // then key, signature, data.
    std::stable_partition(c.items.begin(), c.items.end(), [](const dsf::Item& item) {
        return item.tag == dsf::TAG_KEY_PART || item.tag == dsf::TAG_SIGNATURE;
    });
    return dsf::containerBytes(c);
}

const std::string& sampleIgcWithTask()
{
    // Converted once, on the first call, which also sets the trusted keys of both in-process
    // models; later calls return the same text and leave the keys alone.
    static const std::string text = [] {
        trustKeysInProcess(trustedKeysText());
        return convertInProcess(sampleFlight(), sampleTask()).igcText;
    }();
    return text;
}

const std::string& sampleIgcWithoutTask()
{
    static const std::string text = [] {
        trustKeysInProcess(trustedKeysText());
        return convertInProcess(sampleFlight(), std::nullopt).igcText;
    }();
    return text;
}

std::string unsignedFlightWarning(const std::string& name)
{
    return formatText(textsFor(Language::GERMAN).unsignedFlightWarning, name.c_str()) + "\n";
}

std::string converterMessage(int exitCode, const std::string& text)
{
    return fatalMessageText(converterMessages(), exitCode, text);
}

std::string converterFailure(const ConversionOutcome& outcome) { return outcome.err; }

std::string verifierMessage(int exitCode, const std::string& text)
{
    return fatalMessageText(verifierMessages(), exitCode, text);
}

std::vector<std::string> folderListing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is iterated in no specified order, so the names are sorted to compare equal to
    // the sorted lists in the tests.
    std::sort(names.begin(), names.end());
    return names;
}
