#pragma once
// Verifying an IGC file as a call: the file's lines read and rebuilt, both signature
// checks, the comparison with the lines logtrans writes for the signed data, on the bytes
// the caller read, with the keys the caller trusts. The console text goes to the caller's
// sink as it is produced, byte for byte what logverif prints; the result names the line
// that differs and, for a file that passed, the signed facts and the fixes. Nothing here
// prints, exits or keeps state between calls: calls on different inputs may run at the
// same time.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "convert.h"
#include "long_name.h"
#include "signature.h"
#include "task_block.h"
#include "warnings.h"

struct VerifierState;

// The largest IGC file read: the largest flight's file is below 1 MB; the rest is room for
// comment lines.
constexpr std::size_t MAX_IGC_FILE_BYTES = 256u << 20;

// What the file's name says, as its check found it.
struct CheckedName {
    FlightFileName fields;
    char explanation[FILE_NAME_TEXT_SIZE] = {};
};

// Verification states kept for reuse: the memory of a state, mapped once, serves one call
// after another instead of being taken from the system for each. Taken anew, its pages are
// mapped and touched again, and, with threads, given back with a flush of the other
// processors' address caches. A result that keeps its state (for the fixes) gives it back
// when it goes. Calls on several threads may share a store: each slot is taken and filled
// by one atomic exchange, so no lock is needed (nor the platform's threads).
constexpr std::size_t KEPT_STATES = 8;  // as many as threads that verify at once usually are

struct VerifierStateStore {
    std::array<std::atomic<VerifierState*>, KEPT_STATES> spare{};  // built and mapped, or null

    VerifierStateStore() = default;
    VerifierStateStore(const VerifierStateStore&) = delete;
    VerifierStateStore& operator=(const VerifierStateStore&) = delete;
    ~VerifierStateStore();
};

std::shared_ptr<VerifierStateStore> newVerifierStateStore();

struct VerificationRequest {
    std::string_view fileName;  // the IGC file's name as given
    InputBytes file;
    std::span<const TrustedKey> keys;
    Language language = Language::GERMAN;  // of the console text
    // Where the call takes its state from and gives it back to; none: a state of its own.
    std::shared_ptr<VerifierStateStore> states{};
};

// The line a changed file is told by: its number counted from 1 over all lines of the
// file, and the line written there (without its line end; empty for a line too many).
struct NamedLine {
    uint32_t number = 0;
    std::string expected;
    std::string description;         // the line logverif prints for it in German (code page 437)
    std::string descriptionEnglish;  // and in English
};

// A point of the signed task: its name (trailing blanks cut) and its position in degrees,
// south and west negative; a point whose coordinates cannot be read has none.
struct TaskPointFact {
    std::string role;  // "takeoff", "start", "turnpoint", "finish"
    std::string name;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

struct SignedTask {
    std::string pilot;
    std::string gliderType;
    std::string gliderId;
    std::string competitionClass;
    std::string taskType;
    std::string startType;
    int16_t flightNumber = 0;  // the flight of the day the task was declared for
    uint8_t firmwareMajor = 0;
    uint8_t firmwareMinor = 0;
    std::vector<TaskPointFact> points;
};

// What the signatures cover, for a file that passed: without a task the date is signed in
// the extended form only, and the flight of the day not at all.
struct SignedFacts {
    FlightDate date{};  // zero in the older form, which does not carry it
    bool dateSigned = false;
    int32_t serialNumber = 0;
    std::string maker;  // the recorder's maker
    uint16_t containerVersion = 0;
    uint32_t recordCount = 0;                 // fixes, photo marks and switch events
    std::optional<uint32_t> firstFixSeconds;  // seconds of the day of the first and the last fix
    std::optional<uint32_t> lastFixSeconds;
    std::optional<SignedTask> task;
};

// One fix as the flight carries it.
struct Fix {
    uint32_t secondsOfDay = 0;
    double latitude = 0;   // degrees, south negative
    double longitude = 0;  // degrees, west negative
    int16_t pressureAltitude = 0;
    std::optional<int16_t> gpsAltitude;  // extended form only
    bool valid = false;                  // a 3-D fix
    bool eventMark = false;              // a photo mark (pilot event) at this fix
};

struct VerificationResult {
    int exitCode = 0;
    std::optional<NamedLine> line;  // for a changed flight or task where the signatures held
    std::vector<Warning> warnings;
    std::optional<SignedFacts> facts;            // when the file passed
    std::shared_ptr<const VerifierState> state;  // what the fixes are read from; set when the file passed
};

// The banner logverif starts with.
void writeVerifierBanner(ConsoleSink& console, Language language = Language::GERMAN);

// The name's check before the file is read: a flight file name of either form (else the
// "invalid name" code, and a line saying what a name looks like). Returns the exit code,
// EXIT_OK to go on.
[[nodiscard]] int checkVerifierName(ConsoleSink& console, std::string_view fileName, CheckedName& name,
                                    Language language = Language::GERMAN);

// The verification after the name's check, on the file the caller read.
VerificationResult runVerificationOf(ConsoleSink& console, const VerificationRequest& request, const CheckedName& name);

// The whole of logverif for one file: banner, name check, verification.
VerificationResult verifyFile(ConsoleSink& console, const VerificationRequest& request);

// The fixes of a file that passed (fixes and photo marks, in order); none otherwise.
std::vector<Fix> fixesOf(const VerificationResult& result);
