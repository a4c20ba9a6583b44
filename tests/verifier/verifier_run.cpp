/*
 * Builds the input files and the expected output for end-to-end runs of logverif. A SampleFlight
 * holds one flight twice, as fixtures and as the IGC lines expected for them. signedLines signs
 * the fixtures and appends the G records, crlfText joins the lines, and
 * InstalledPrograms::verifyText writes that text and runs the verifier on it. convertWithLogtrans
 * gets IGC text the other way, from signed containers, and linesOf splits such text into lines
 * again. transcript and messageOf give the console text to compare with a run.
 */
#include "verifier_run.h"

#include <cstdio>

#include "exit_codes.h"
#include "long_name.h"
#include "messages.h"
#include "run_recording.h"

namespace {

// Writes 32 bytes as 64 upper-case hex digits after the tag. Bytes past the end of number count as
// 00, so a short value is filled up on the right and an empty one gives 64 zeros.
std::string hexLine(const char* tag, const dsf::Bytes& number, std::size_t from)
{
    std::string line = tag;
    for (std::size_t i = from; i < from + 32; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", i < number.size() ? number[i] : 0);
        line += pair;
    }
    return line;
}

}  // namespace

RunResult InstalledPrograms::verify(const std::string& fileName) const
{
    // Recorded before the run, so the file is noted whatever the run's result.
    recordVerifiedFile(dir.path(), fileName);
    // The qualified name calls the base class's version; a plain verify would call itself without
    // end.
    return ProgramFolder::verify(fileName);
}

RunResult InstalledPrograms::verifyText(const std::string& fileName, const std::string& text) const
{
    writeFileText(dir / fileName, text);
    return verify(fileName);
}

std::string convertWithLogtrans(const InstalledPrograms& programs, const std::string& baseName,
                                const dsf::FlightFixture& flight, const std::optional<TaskInput>& task,
                                const dsf::TestKey& key)
{
    writeFileBytes(programs.dir / (baseName + ".dsf"), dsf::containerBytes(dsf::flightContainer(flight, key)));
    if (task) {
        dsf::Container container = task->oldLayout ? dsf::oldTaskContainer(dsf::oldTaskBlock(task->task), key)
                                                   : dsf::taskContainer(dsf::taskBlock(task->task), key);
        writeFileBytes(programs.dir / (baseName + ".dfo"), dsf::containerBytes(container));
    }
    // The command line names only the .dsf; a .dfo lies beside it under the same base name.
    // Without a task, a .dfo from an earlier call with that name stays in the folder, so give such
    // a flight a new name.
    RunResult run = runProgram(programs.logtrans, {baseName + ".dsf"}, {.workDir = programs.dir.path()});
    const int code = run.exitCode;
    if (code != EXIT_OK && code != EXIT_FLIGHT_NOT_CHECKABLE && code != EXIT_TASK_NOT_CHECKABLE &&
        code != EXIT_TASK_OF_ANOTHER_FLIGHT) {
        return {};
    }
    return readFileText(programs.dir / (baseName + ".igc"));
}

// Splits at CR LF only. One at the end adds no empty line, but two in a row inside the text do.
// For a last line without CR LF, start moves past the size and the loop ends.
std::vector<std::string> linesOf(const std::string& crlfText)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < crlfText.size()) {
        std::size_t end = crlfText.find("\r\n", start);
        if (end == std::string::npos) end = crlfText.size();
        lines.push_back(crlfText.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

SampleFlight handWrittenSample()
{
    SampleFlight sample;
    sample.flight.gpsDatum = 100;
    // In the lines expected below, a switch-on takes its B record's position from the next fix
    // (10:00:00 shows that of 10:00:05), a switch-off from the position before it. The last
    // switch-on has no fix after it, so its position is zeros with V.
    sample.flight.records = {
        dsf::switchEvent(SWITCH_ON, 10, 0, 0, 1, 2, 3),
        dsf::fix(10, 0, 5, 50, 45123, 6, 5678, FLAG_VALID | 0x30, 500, 510),
        dsf::photoMark(10, 1, 0, 50, 45200, 6, 5700, FLAG_VALID | FLAG_EON | 0x20, 520, 530),
        dsf::switchEvent(SWITCH_OFF, 10, 2, 0),
        dsf::fix(10, 3, 0, 50, 45300, 6, 5800, FLAG_SOUTH | FLAG_WEST, -12, 0),
        dsf::switchEvent(SWITCH_ON, 10, 4, 0, 99, 59, 0),
    };
    dsf::TaskFixture task;
    // Seconds become thousandths of a minute, cut and not rounded: 30 gives 500, 1 gives 016, 59
    // gives 983.
    task.takeoff = dsf::PointText{"Start", "504530N", "0060701E"};
    task.start = dsf::PointText{"Abflug", "504600N", "0060800E"};
    task.turnPoints = {dsf::PointText{"TP1", "510000S", "0070000W"}};
    task.finish = dsf::PointText{"Ziel Punkt Nummer 20", "505959N", "1795959E"};
    sample.task = task;
    // Recorder, pilot and glider are not set above, so these headers depend on FlightFixture's
    // defaults. In the B records, 0x30 in the flags gives 03 in columns 36 and 37, and FLAG_EON
    // gives Y in column 38.
    sample.lines = {
        "ADRV04711Dravinko Variometer GmbH",
        "HFDTE170701",
        "HFPLTPILOT:Hans Mustermann",
        "HFGTYGLIDERTYPE:ASW 24",
        "HFCCLCOMPETITIONCLASS:Standard",
        "HFGIDGLIDERID:D-1234",
        "HFTOTTYPEOFTASK:Dreieck",
        "HFTOSTYPEOFSTART:Windenstart",
        "HFFNOFLIGHTNO:1",
        "HFRFWFIRMWAREVERSION:3.2",
        "HFDTM100GPSDATUM: WGS-84",
        "I023637REX3838EON",
        "C000000000000000000000001Flug-Aufgabe",
        "C5045500N00607016E00000Start",
        "C5046000N00608000E00000Abflug",
        "C5100000S00700000W00000TP1",
        "C5059983N17959983E00000Ziel Punkt Nummer 20",
        "C5059983N17959983E00000Ziel Punkt Nummer 20",
        "E100000PON010203FR eingeschaltet",
        "B1000005045123N00605678EA005000051003N",
        "B1000055045123N00605678EA005000051003N",
        "E100100PEVFoto-Markierung",
        "B1001005045200N00605700EA005200053002Y",
        "E100200POF000000FR ausgeschaltet",
        "B1002005045200N00605700EA005200053002Y",
        "B1003005045300S00605800WV-00120000000N",
        "E100400PON995900FR eingeschaltet",
        "B1004000000000N00000000EV000000000000N",
    };
    return sample;
}

std::vector<std::string> gRecordLines(const dsf::Bytes& flightSignature, const dsf::Bytes& taskSignature,
                                      const dsf::TestKey& key)
{
    return {hexLine("GMD1:", flightSignature, 0),    hexLine("GMD2:", flightSignature, 32),
            hexLine("GMD3:", taskSignature, 0),      hexLine("GMD4:", taskSignature, 32),
            hexLine("GPE1:", key.publicExponent, 0), hexLine("GPE2:", key.publicExponent, 32),
            hexLine("GPN1:", key.modulus, 0),        hexLine("GPN2:", key.modulus, 32)};
}

std::vector<std::string> signedLines(const SampleFlight& sample, const dsf::TestKey& key)
{
    // The signatures cover the fixtures' binary form, not sample.lines, so changing a line alone
    // leaves them as they were.
    dsf::Bytes flightSignature = dsf::signDigest(dsf::md5Of(dsf::flightStream(sample.flight)), key);
    // Stays empty without a task; GMD3 and GMD4 are then still written, as zeros.
    dsf::Bytes taskSignature;
    if (sample.task) taskSignature = dsf::signDigest(dsf::md5Of(dsf::bytesOf(dsf::taskBlock(*sample.task))), key);
    std::vector<std::string> lines = sample.lines;
    for (std::string& g : gRecordLines(flightSignature, taskSignature, key)) lines.push_back(g);
    return lines;
}

std::string crlfText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string transcript(const std::string& fileName, Stage last, const std::string& spinner, int status)
{
    const std::string stars(79, '*');
    // The 45 spaces bring the middle line to the 79 columns of the stars: 32 + 45 + 2.
    std::string banner = stars + "\n* LOGVERIF v1.9 Deutsche Version" + std::string(45, ' ') + " *\n" + stars + "\n\n";
    char explanation[FILE_NAME_TEXT_SIZE] = {};
    (void)decodeFlightFileName(fileName, explanation);  // an invalid name leaves the explanation empty
    // The umlauts are single bytes of the DOS code pages 437 and 850, not UTF-8.
    const std::string decrypting = "Entschl\x81ssele Signatur: ";
    const std::string statusLine =
        "Status " + std::to_string(status) + " -> " + (status == 0 ? "OK" : "Fehler!") + "\n";
    // The literal is split after \x99 because the two letters f would otherwise be read as more
    // hex digits.
    std::string text = banner +
                       "\x99"
                       "ffne " +
                       fileName + ": OK\n\n\"" + explanation + "\"\n\nLese " + fileName + ": " + spinner;
    if (last == Stage::Reading) return text;
    text += "OK\n" + decrypting;
    if (last == Stage::FlightDecrypting) return text;
    text += statusLine;
    if (last == Stage::FlightStatus) return text;
    text += "\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\n";
    if (last == Stage::FlightVerdict) return text;
    text += "Lese Aufgabe: OK\n" + decrypting;
    if (last == Stage::TaskDecrypting) return text;
    text += statusLine;
    if (last == Stage::TaskStatus) return text;
    return text + "\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n\n";
}

std::string messageOf(int exitCode, const std::string& argument)
{
    return exitCode == EXIT_OK ? "" : fatalMessageText(verifierMessages(), exitCode, argument);
}
