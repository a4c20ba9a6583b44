// Alterations of an IGC file whose lines a lenient reading rebuilds into the signed
// bytes: numbers beyond their field, announcements without their record. The signatures
// hold for some of them; the comparison with the written lines must find every one.
// - Numbers that differ from the written ones by a multiple of what their field in the
//   signed record can hold (256 for a byte, 65536 for 16 bits, 16 for the four-bit
//   extension value) rebuilt the signed bytes from their low bits.
// - An E line announces the record of the B line after it; one added where no B line
//   follows (at the end, or before another E line) was never digested.
#include <gtest/gtest.h>

#include "samples.h"

namespace {

struct Alteration {
    const char* what;
    std::string from;
    std::string to;
    int exitCode;
};

// The sample's photo mark: no switch line beside it holds its fix data against another
// line, so only the rebuilt record can tell.
const std::string FIX = "\nB1000155045300S00605750WA004450045200N";

std::vector<Alteration> alterations()
{
    auto fixWith = [](std::size_t column, const std::string& text) {
        std::string line = FIX;
        line.replace(column, text.size(), text);
        return line;
    };
    return {
        {"longitude minutes + 65536", FIX, fixWith(19, "71286"), EXIT_FLIGHT_CHANGED},
        {"longitude degrees + 256", FIX, fixWith(16, "262"), EXIT_FLIGHT_CHANGED},
        {"pressure altitude + 65536", FIX, fixWith(26, "65981"), EXIT_FLIGHT_CHANGED},
        {"GPS altitude + 65536", FIX, fixWith(31, "65988"), EXIT_FLIGHT_CHANGED},
        {"extension value + 16", FIX, fixWith(36, "16"), EXIT_FLIGHT_CHANGED},
        {"datum + 256", "HFDTM100", "HFDTM356", EXIT_FLIGHT_CHANGED},
        {"task point thousandths + 65536", "C5214366N", "C5279902N", EXIT_TASK_CHANGED},
        {"a photo mark announced at the end", "", "E120000PEVFoto-Markierung\r\n", EXIT_FLIGHT_CHANGED},
        {"a photo mark announced before a switch-on", "\nE100000PON", "\nE095959MRKFoto-Markierung\r\nE100000PON",
         EXIT_FLIGHT_CHANGED},
        {"a switch-off announced before a photo mark", "\nE100015PEV", "\nE100014POF000000\r\nE100015PEV",
         EXIT_FLIGHT_CHANGED},
    };
}

std::string altered(const Alteration& a)
{
    std::string text = sampleIgcWithTask();
    if (a.from.empty()) return text + a.to;
    std::size_t at = text.find(a.from);
    EXPECT_NE(at, std::string::npos) << a.what;
    return at == std::string::npos ? text : text.replace(at, a.from.size(), a.to);
}

TEST(AlterationsTheRebuildCannotTell, FailTheirCheckInProcess)
{
    trustKeysInProcess(trustedKeysText());
    ASSERT_EQ(verifyInProcess(sampleIgcWithTask()), EXIT_OK);
    for (const Alteration& a : alterations()) EXPECT_EQ(verifyInProcess(altered(a)), a.exitCode) << a.what;
}

TEST(AlterationsTheRebuildCannotTell, FailTheirCheckInTheProgram)
{
    Installed programs;
    for (const Alteration& a : alterations()) {
        writeFileText(programs / OUTPUT_NAME, altered(a));
        RunResult run = programs.verify();
        EXPECT_EQ(run.exitCode, a.exitCode) << a.what << "\n" << run.out;
        EXPECT_EQ(run.err.substr(0, verifierMessage(a.exitCode).size()), verifierMessage(a.exitCode)) << a.what;
    }
}

}  // namespace
