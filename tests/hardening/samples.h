#pragma once
// The sample flight and task containers the fault tests alter, the programs installed in
// a scratch folder beside a trusted-keys.txt, and the messages the programs end with.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "models.h"
#include "process_runner.h"
#include "program_folder.h"
#include "scratch_dir.h"

constexpr const char* FLIGHT_NAME = "17HD3MV1.dsf";
constexpr const char* TASK_NAME = "17HD3MV1.dfo";
constexpr const char* OUTPUT_NAME = "17HD3MV1.igc";

// A flight of fixes, a photo mark and switch events with its task, signed with
// SAMPLE_KEY, in the item order a recorder writes.
dsf::FlightFixture sampleFlightFixture();
dsf::TaskFixture sampleTaskFixture();
// Version 256, the older form: its records without the GPS altitude and the EON flag,
// which it neither signs nor carries.
void toOlderForm(dsf::FlightFixture& flight);
dsf::Container sampleFlightContainer();
dsf::Container sampleTaskContainer();
Bytes sampleFlight();
Bytes sampleTask();
// The same flight with the key parts and the signature first, so that a cut inside the
// data leaves a complete key and signature behind it.
Bytes sampleFlightKeyFirst();

// What the converter writes for the sample flight, with and without its task.
const std::string& sampleIgcWithTask();
const std::string& sampleIgcWithoutTask();
// The line logverif adds on standard error when the sample without task passed under
// `name`: its flight of the day is the name's only.
std::string unsignedFlightWarning(const std::string& name = OUTPUT_NAME);

// The programs' folder, run on the sample's names unless told otherwise.
struct Installed : ProgramFolder {
    using ProgramFolder::ProgramFolder;
    RunResult convert(const std::string& argument = FLIGHT_NAME, const RunOptions& extra = {}) const
    {
        return ProgramFolder::convert(argument, extra);
    }
    RunResult verify(const std::string& argument = OUTPUT_NAME, const RunOptions& extra = {}) const
    {
        return ProgramFolder::verify(argument, extra);
    }
};

// The standard error of a fatal exit: BEL, then the message with the text in it.
std::string converterMessage(int exitCode, const std::string& text = {});
// The standard error of a conversion that ended as `outcome` says: the message (for a
// failed task check of code 9 the task's), then the line that names a cause.
std::string converterFailure(const ConversionOutcome& outcome);
std::string verifierMessage(int exitCode, const std::string& text = {});

// The names of the files in a folder, sorted.
std::vector<std::string> folderListing(const std::filesystem::path& folder);
