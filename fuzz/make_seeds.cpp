// Writes the seed corpora of the fuzz targets into a folder (fuzz/corpus/ in the tree):
// signed flight and task containers from the fixture library, the converter's IGC text
// of them, short names and trusted-keys files.
//     fuzz-seeds OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert.h"
#include "dsf_builder.h"
#include "exit_codes.h"
#include "fuzz_keys.h"

namespace fs = std::filesystem;

namespace {

// The parent folders are made first, since opening a stream does not create them; writing to a
// folder that already holds a corpus replaces the files of the same names.
void writeFile(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    // Binary mode keeps each byte as given: a text stream on Windows would turn every line feed
    // into CR LF and so change the containers and the line ends of the key file.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const fs::path& file, const dsf::Bytes& bytes)
{
    writeFile(file, std::string(bytes.begin(), bytes.end()));
}

// A short flight in time order, from the switch-on at 10:00:00 to the switch-off at 10:00:25, one
// record every five seconds.
std::vector<FlightRecord> sampleRecords()
{
    using namespace dsf;
    return {
        switchEvent(SWITCH_ON, 10, 0, 0, 1, 2, 3),
        fix(10, 0, 5, 50, 45123, 6, 5678, FLAG_VALID | FLAG_EON | (3 << FLAG_EXTENSION_SHIFT), 420, 433),
        fix(10, 0, 10, 50, 45200, 6, 5701, FLAG_VALID | FLAG_EON, 431, 440),
        photoMark(10, 0, 15, 50, 45300, 6, 5750, FLAG_VALID | FLAG_SOUTH | FLAG_WEST, 445, 452),
        fix(10, 0, 20, 50, 45390, 6, 5790, 0, -12, -3),
        switchEvent(SWITCH_OFF, 10, 0, 25, 4, 5, 6),
    };
}

// The seeds' task: a vacant slot between turn points, which the readers are to see too.
dsf::TaskFixture seedTask()
{
    dsf::TaskFixture task;
    task.takeoff = dsf::PointText{"Oerlinghausen", "515602N", "0083940E"};
    task.start = dsf::PointText{"Abflug Ost", "515700N", "0084500E"};
    task.turnPoints = {dsf::PointText{"Porta Westfalica", "521422N", "0085418E"}, std::nullopt,
                       dsf::PointText{"Detmold", "515622N", "0085256E"}};
    task.finish = dsf::PointText{"Oerlinghausen", "515602N", "0083940E"};
    return task;
}

// The converter's IGC text of a flight container and, when given, its task container;
// every seed is written, some with a task that logverif cannot check (a vacant slot
// between turn points, the older layout), which the IGC readers are to see too.
std::string igcText(const dsf::Bytes& flightBytes, const dsf::Bytes* taskBytes)
{
    ConversionRequest request;
    request.argument = "91JD0011.dsf";
    request.flight = {InputStatus::OK, flightBytes};
    if (taskBytes != nullptr) request.task = {InputStatus::OK, *taskBytes};
    request.keys = testKeys();
    CollectedConsole console;
    IgcInMemory igc;
    // Both conditions must hold to give up: a run that ends with another exit code but has stored
    // its text still yields a seed.
    if (runConversion(console, request, igc).exitCode != EXIT_OK && !igc.stored) {
        std::fprintf(stderr, "a seed is not written:\n%s%s", console.out.c_str(), console.err.c_str());
        // This ends the whole program; main writes the containers before it asks for any text, so
        // those files stay in the folder.
        std::exit(1);
    }
    return igc.bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds OUTPUT_FOLDER\n");
        return 3;
    }
    const fs::path out = argv[1];
    const dsf::TestKey& key512 = dsf::testKey("test512-e65537");
    const dsf::TestKey& key512e3 = dsf::testKey("test512-e3");
    const dsf::TestKey& key1024 = dsf::testKey("test1024-e65537");

    dsf::FlightFixture extended;
    extended.gpsDatum = 100;
    extended.records = sampleRecords();
    dsf::Bytes extendedBytes = dsf::containerBytes(dsf::flightContainer(extended, key512));

    // A copy, so that the datum and the other settings stay those of the extended flight and just
    // the version and the records differ.
    dsf::FlightFixture older = extended;
    older.containerVersion = 256;
    // These fixes leave out FLAG_EON and give 0 as the last altitude, as the older line form has
    // no column for either.
    older.records = {dsf::fix(9, 59, 0, 50, 100, 6, 200, FLAG_VALID | (5 << FLAG_EXTENSION_SHIFT), 300, 0),
                     dsf::fix(9, 59, 4, 50, 110, 6, 210, FLAG_VALID, 305, 0), dsf::switchEvent(SWITCH_OFF, 9, 59, 8)};
    dsf::Bytes olderBytes = dsf::containerBytes(dsf::flightContainer(older, key512e3));

    dsf::FlightFixture empty = extended;
    empty.records.clear();
    dsf::Container emptyContainer = dsf::flightContainer(empty, key1024);
    emptyContainer.items.insert(emptyContainer.items.begin(), dsf::unusedItem(0x1234));
    // The position is counted after the first insertion, with begin() asked for again because that
    // insertion may invalidate iterators. Items A, B become unused, A, B and then unused, A,
    // empty, B; the container must therefore start with at least one item.
    emptyContainer.items.insert(emptyContainer.items.begin() + 2, dsf::emptyItem());
    dsf::Bytes emptyBytes = dsf::containerBytes(emptyContainer);

    dsf::Bytes taskBytes = dsf::containerBytes(dsf::taskContainer(dsf::taskBlock(seedTask()), key512));
    dsf::Bytes oldTaskBytes =
        dsf::containerBytes(dsf::oldTaskContainer(dsf::oldTaskBlock(seedTask(), "Reserve"), key512e3));

    writeFile(out / "flight_container/extended.dsf", extendedBytes);
    writeFile(out / "flight_container/older.dsf", olderBytes);
    writeFile(out / "flight_container/no-records-1024.dsf", emptyBytes);
    writeFile(out / "task_container/task.dfo", taskBytes);
    writeFile(out / "task_container/old-task.dfo", oldTaskBytes);

    // The same flight goes with both task layouts, so these two texts differ by their task alone.
    writeFile(out / "igc_file/with-task.igc", igcText(extendedBytes, &taskBytes));
    writeFile(out / "igc_file/old-task.igc", igcText(extendedBytes, &oldTaskBytes));
    writeFile(out / "igc_file/older-form.igc", igcText(olderBytes, nullptr));
    writeFile(out / "igc_file/no-records.igc", igcText(emptyBytes, nullptr));

    const char* names[] = {
        "91JD0011",    "c:\\flights\\91jd0011.dsf", "/home/pilot/17HD0012.IGC", "9CVZZZZZ.igc", "0-1-1_2Z", "91JD001",
        "..\\A\\B.C.D"};
    int index = 0;
    // The index gives the files name0 to name6 in list order; a name inserted in the middle
    // renames the seeds after it.
    for (const char* name : names) writeFile(out / ("short_name/name" + std::to_string(index++)), std::string(name));

    // One file mixes the line shapes a parser meets: a comment line, LF and CR LF ends, a key
    // after a tab and 0x with a trailing comment, a blank line, a pair of zeros and a line that
    // starts with no number.
    std::string keys = "# trusted keys\n" + dsf::trustedKeyLine(key512) + "\n" + dsf::trustedKeyLine(key1024) +
                       "\r\n\t0x" + dsf::trustedKeyLine(key512e3) + "  # comment\n\n0 0\nxyz 3\n";
    writeFile(out / "trusted_keys/keys.txt", keys);
    return 0;
}
