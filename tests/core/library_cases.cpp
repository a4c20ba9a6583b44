/*
 * Makes the inputs that the tests give to both the command line programs and the library, and runs
 * the library on one case at a time. A small flight and a sample task are signed in memory with
 * named test keys; only the bundled sample is read from disk. Damaged forms are edited after
 * signing, so their signatures no longer fit. The inputs for verification come from converting
 * that same flight, so they depend on a working conversion. The last two functions turn a case
 * into a request and collect exit code and console text for comparison.
 */
#include "library_cases.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "convert.h"
#include "dsf_builder.h"
#include "program_folder.h"
#include "sample_task.h"
#include "trusted_keys.h"
#include "verify.h"

namespace {

const std::filesystem::path EXAMPLES = std::filesystem::path(TEST_SOURCE_DIR) / "examples";
constexpr const char* FLIGHT_NAME = "17HD3MV1.dsf";

// Binary mode keeps CR LF pairs and bytes such as 0x1A as they are on every platform. A file that
// cannot be opened gives an empty vector, not an error.
Bytes fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string fileText(const std::filesystem::path& path)
{
    const Bytes bytes = fileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Two fixes with a photo mark between them, framed by a switch-on and a switch-off event.
// sampleFixCount() and the record offsets in withRecordChanged() depend on this list, so change
// them together.
dsf::FlightFixture fixtureFlight()
{
    dsf::FlightFixture flight;
    flight.gpsDatum = 100;
    flight.records = {
        dsf::switchEvent(SWITCH_ON, 11, 58, 0, 1, 2, 3),
        dsf::fix(12, 0, 0, 50, 45123, 6, 5678, 0x34, 1234, 1250),
        dsf::photoMark(12, 0, 4, 50, 45200, 6, 5700, 0x14, 1240, 1260),
        dsf::fix(12, 0, 8, 50, 45300, 6, 5800, 0x04, -12, 0),
        dsf::switchEvent(SWITCH_OFF, 12, 5, 0, 4, 5, 6),
    };
    return flight;
}

Bytes flightSignedWith(const char* keyName)
{
    return dsf::containerBytes(dsf::flightContainer(fixtureFlight(), dsf::testKey(keyName)));
}

Bytes taskSignedWith(const char* keyName)
{
    return dsf::containerBytes(dsf::taskContainer(dsf::taskBlock(sampleTask()), dsf::testKey(keyName)));
}

// A byte of the record block changed: the second record's seconds.
Bytes withRecordChanged(Bytes container)
{
    const std::string header(dsf::HEADER_LINE);
    // The scan starts one byte past the header line and takes the first byte that equals the tag.
    // It compares values without parsing blocks, so no earlier byte may have that value. If none
    // matches, the container comes back unchanged.
    for (std::size_t i = header.size() + 1; i + 1 < container.size(); ++i) {
        if (container[i] == dsf::TAG_RECORDS) {
            // With the tag at index 100, the first record starts at 103, the second at 119, and
            // the flipped byte is 123. XOR with 1 always changes the byte and keeps the
            // container's length.
            container[i + 3 + 16 + 4] ^= 1;  // tag, count, size, then the first record's 16 bytes
            return container;
        }
    }
    return container;
}

// The IGC file logtrans writes for a flight container, with the task container beside it
// when there is one.
std::string igcOf(const Bytes& flight, const std::optional<Bytes>& task)
{
    ConversionRequest request;
    request.argument = FLIGHT_NAME;
    request.flight = {InputStatus::OK, flight};
    if (task) request.task = {InputStatus::OK, *task};
    const std::vector<TrustedKey> keys = parseTrustedKeys(trustedKeysText(), "k", nullptr);
    request.keys = keys;
    DiscardedConsole console;
    IgcInMemory file;
    (void)runConversion(console, request, file);
    return file.bytes;
}

// The static is initialized once, on the first call, and C++ makes that initialization
// thread-safe. Callers copy the text before they edit it.
const std::string& fixtureIgc()
{
    static const std::string igc = igcOf(flightSignedWith(SAMPLE_KEY), taskSignedWith(SAMPLE_KEY));
    return igc;
}

// The fixture flight without task, in the extended form or in the older one, which does
// not sign the date.
std::string fixtureIgcWithoutTask(uint16_t containerVersion)
{
    dsf::FlightFixture flight = fixtureFlight();
    flight.containerVersion = containerVersion;
    return igcOf(dsf::containerBytes(dsf::flightContainer(flight, dsf::testKey(SAMPLE_KEY))), std::nullopt);
}

}  // namespace

// The span only points into the text, so the string must outlive it and stay unmodified while it
// is used.
std::span<const uint8_t> bytesOfText(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Expects a name with a dot and three letters at the end: "17HD3MV1.dsf" loses four characters and
// becomes "17HD3MV1.dfo".
std::string taskNameOf(const std::string& flightName) { return flightName.substr(0, flightName.size() - 4) + ".dfo"; }
std::string igcNameOf(const std::string& flightName) { return flightName.substr(0, flightName.size() - 4) + ".igc"; }

std::vector<ConversionCase> conversionCases()
{
    const std::string keys = trustedKeysText();
    Bytes unknownTag = flightSignedWith(SAMPLE_KEY);
    // Appended after signing, behind an otherwise complete container.
    unknownTag.push_back(0x63);
    Bytes changedTask = taskSignedWith(SAMPLE_KEY);
    // Flips one bit in the middle byte, so the task differs from what was signed but keeps its
    // length.
    changedTask[changedTask.size() / 2] ^= 0x20;
    // Each row ends with the exit code expected of logtrans. Apart from the bundled sample, a
    // failing row departs from the good fixture in one respect, so its code can be traced to that
    // one cause.
    return {
        {"the bundled sample", "91JD0011.dsf", fileBytes(EXAMPLES / "91JD0011.dsf"),
         fileBytes(EXAMPLES / "91JD0011.dfo"), fileText(EXAMPLES / "trusted-keys.txt"), 0},
        {"a flight with its task", FLIGHT_NAME, flightSignedWith(SAMPLE_KEY), taskSignedWith(SAMPLE_KEY), keys, 0},
        {"a flight without task", FLIGHT_NAME, flightSignedWith(SAMPLE_KEY), std::nullopt, keys, 0},
        {"a changed record", FLIGHT_NAME, withRecordChanged(flightSignedWith(SAMPLE_KEY)), std::nullopt, keys, 9},
        {"a changed task", FLIGHT_NAME, flightSignedWith(SAMPLE_KEY), changedTask, keys, 9},
        {"an untrusted key", FLIGHT_NAME, flightSignedWith(SAMPLE_KEY), std::nullopt, trustedKeysText({"test512-e3"}),
         7},
        {"a key wider than the file carries", FLIGHT_NAME, flightSignedWith("test1024-e65537"), std::nullopt,
         trustedKeysText({"test1024-e65537"}), 18},
        {"an unknown tag", FLIGHT_NAME, unknownTag, std::nullopt, keys, 2},
        {"no container", FLIGHT_NAME, Bytes{'n', 'o', '\n'}, std::nullopt, keys, 6},
        {"no short name", "flight.dsf", flightSignedWith(SAMPLE_KEY), std::nullopt, keys, 5},
    };
}

// The photo mark counts as a fix here: two fixes and one mark make 3.
std::size_t sampleFixCount() { return 3; }

std::string withOneFixDigitChanged(const std::string& igc)
{
    std::string changed = igc;
    // Searching for the line break before the B finds a record that starts with B, not a B inside
    // another line. Adding 2 steps over CR LF to the letter itself.
    const std::size_t fix = changed.find("\r\nB") + 2;
    // In a B record the letter is at 0, the time at 1 to 6, latitude at 7 to 14, longitude at 15
    // to 23, the validity letter at 24 and the pressure altitude at 25 to 29.
    const std::size_t digit = fix + 29;  // the last digit of the pressure altitude
    // A 4 becomes 5 and a 9 becomes 8, so the character stays a digit and the line keeps its
    // length and form.
    changed[digit] = changed[digit] == '9' ? '8' : static_cast<char>(changed[digit] + 1);
    return changed;
}

std::vector<VerificationCase> verificationCases()
{
    const std::string keys = trustedKeysText();
    const std::string igc = fixtureIgc();
    std::string lineRemoved = igc;
    const std::size_t fix = lineRemoved.find("\r\nB") + 2;
    // Erases from the B through the CR LF that ends the line, leaving no empty line behind.
    lineRemoved.erase(fix, lineRemoved.find("\r\n", fix) + 2 - fix);
    std::string commented = igc;
    // The offset was found before the erase and in an equal text, so it still marks the first fix
    // line in this fresh copy.
    commented.insert(fix, "LXYZ a comment\r\n");
    // The genuine file must stay first, since a test takes it with front(). The descriptions are
    // also lookup keys in the test of the warnings: a reworded one would be skipped there without
    // a failure.
    return {
        {"genuine", "17HD3MV1.igc", igc, keys, 0},
        {"a comment line added", "17HD3MV1.igc", commented, keys, 0},
        {"a long name", "2001-07-17-DRV-04711-01.igc", igc, keys, 0},
        {"renamed", "17HD3MV2.igc", igc, keys, 0},
        {"under another maker's name", "17HC3MV1.igc", igc, keys, 0},
        {"without task", "17HD3MV1.igc", fixtureIgcWithoutTask(257), keys, 0},
        {"of the older form without task", "2001-07-17-LXN-04711-01.igc", fixtureIgcWithoutTask(256), keys, 0},
        {"a fix digit changed", "17HD3MV1.igc", withOneFixDigitChanged(igc), keys, 9},
        {"a fix line removed", "17HD3MV1.igc", lineRemoved, keys, 9},
        {"cut in the middle", "17HD3MV1.igc", igc.substr(0, igc.size() / 2), keys, 7},
        {"an untrusted key", "17HD3MV1.igc", igc, trustedKeysText({"test512-e3"}), 7},
        {"an unknown record", "17HD3MV1.igc", igc + "Xyz\r\n", keys, 2},
        {"no flight name", "flight.igc", igc, keys, 5},
    };
}

LibraryConversion convertWithLibrary(const ConversionCase& c)
{
    const std::vector<TrustedKey> keys = parseTrustedKeys(c.keysText, "k", nullptr);
    ConversionRequest request;
    request.argument = c.flightName;
    request.flight = {InputStatus::OK, c.flight};
    if (c.task) request.task = {InputStatus::OK, *c.task};
    request.keys = keys;
    CollectedConsole console;
    IgcInMemory file;
    const ConversionResult result = convertFlight(console, request, file);
    LibraryConversion outcome{result.exitCode, console.out, console.err, std::nullopt};
    // The IGC text is handed on only if the conversion stored it, so "no file" stays distinct from
    // "an empty file".
    if (file.stored) outcome.igc = file.bytes;
    return outcome;
}

LibraryVerification verifyWithLibrary(const VerificationCase& c)
{
    const std::vector<TrustedKey> keys = parseTrustedKeys(c.keysText, "k", nullptr);
    CollectedConsole console;
    const VerificationResult result = verifyFile(console, {c.fileName, {InputStatus::OK, bytesOfText(c.igc)}, keys});
    return {result.exitCode, console.out, console.err};
}
