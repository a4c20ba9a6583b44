#pragma once
// End-to-end runs of logverif: a scratch folder with a copy of the program and a
// trusted-keys.txt beside it, signed IGC files written by hand from fixtures, and the
// console transcript a run prints.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "process_runner.h"
#include "program_folder.h"
#include "scratch_dir.h"

// The short name of the fixtures' flight: 17 July 2001, recorder 4711, the first flight of the day.
constexpr const char* SAMPLE_NAME = "17HD3MV1.igc";

// The programs' folder trusting the named test keys; every file verified is also recorded
// for the WebAssembly module's comparison (run_recording.h).
struct InstalledPrograms : ProgramFolder {
    explicit InstalledPrograms(const std::vector<std::string>& trustedKeyNames = {SAMPLE_KEY})
        : ProgramFolder(trustedKeysText(trustedKeyNames))
    {
    }
    RunResult verify(const std::string& fileName) const;
    RunResult verifyText(const std::string& fileName, const std::string& text) const;
};

// The task container beside a flight container: the block as a recorder signs it, or
// the older 408-byte layout.
struct TaskInput {
    dsf::TaskFixture task;
    bool oldLayout = false;
};

// Writes NAME.dsf (and NAME.dfo with a task) signed with `key` into the programs' folder
// and converts it with logtrans; returns the IGC file's text, empty when logtrans wrote
// none (it ended with a code other than 0 and those that say what logverif cannot check).
std::string convertWithLogtrans(const InstalledPrograms& programs, const std::string& baseName,
                                const dsf::FlightFixture& flight, const std::optional<TaskInput>& task,
                                const dsf::TestKey& key);
std::vector<std::string> linesOf(const std::string& crlfText);

// A flight and its task as fixtures, with the IGC lines the converter writes for them
// (without the G records).
struct SampleFlight {
    dsf::FlightFixture flight;
    std::optional<dsf::TaskFixture> task;
    std::vector<std::string> lines;
};
SampleFlight handWrittenSample();

// The eight G records for the two signatures and the key, 64 bytes of each.
std::vector<std::string> gRecordLines(const dsf::Bytes& flightSignature, const dsf::Bytes& taskSignature,
                                      const dsf::TestKey& key);
// The sample's lines signed with `key`, G records at the end.
std::vector<std::string> signedLines(const SampleFlight& sample, const dsf::TestKey& key);
std::string crlfText(const std::vector<std::string>& lines);

// What logverif prints on standard output, up to and including a stage of its run.
enum class Stage { Reading, FlightDecrypting, FlightStatus, FlightVerdict, TaskDecrypting, TaskStatus, TaskVerdict };
std::string transcript(const std::string& fileName, Stage last, const std::string& spinner = "-\b", int status = 0);

// What standard error shows at the end with `exitCode`: nothing for 0, else BEL and the message.
std::string messageOf(int exitCode, const std::string& argument = {});
