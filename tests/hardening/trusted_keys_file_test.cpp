// A trusted-keys file that is missing, empty, unreadable, a folder, has very long lines,
// binary garbage or a number beyond 1280 bits: a line that does not have the key form
// never makes a key trusted, is reported with its line number, and the lines around it
// still count. A file without any key, or none at all, is reported too. Without a trusted
// key both programs end with code 7.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "key_file.h"
#include "samples.h"

namespace fs = std::filesystem;

namespace {

std::string sampleKeyLine() { return dsf::trustedKeyLine(dsf::testKey(SAMPLE_KEY)); }

std::string modulusHex() { return dsf::hexOfNumber(dsf::testKey(SAMPLE_KEY).modulus); }

std::string garbage(unsigned seed, std::size_t size)
{
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(random());
    return text;
}

constexpr const char* MODULUS_TOO_LONG = "Modulus ist l\x84nger als 1280 Bit - die Zeile wird ignoriert.\n";
constexpr const char* EXPONENT_TOO_LONG = "Exponent ist l\x84nger als 1280 Bit - die Zeile wird ignoriert.\n";
constexpr const char* NOT_HEXADECIMAL = "Modulus ist keine Hexadezimalzahl - die Zeile wird ignoriert.\n";

struct KeysCase {
    const char* what;
    std::string text;
    bool trusted;                       // the sample key is trusted
    std::vector<std::string> warnings;  // on standard error before any fatal message, in order
};

std::vector<KeysCase> keysCases()
{
    const std::string key = sampleKeyLine();
    const std::string ones(320, 'F');
    return {
        {"empty", "", false, {}},
        {"blank lines and comments only", "\n\r\n   \t\n# " + key + "\n", false, {}},
        {"the key", key + "\n", true, {}},
        {"the key without a line end, CR LF elsewhere", "# keys\r\n" + key, true, {}},
        {"a 1281-bit modulus",
         "1" + std::string(320, '0') + " 10001\n",
         false,
         {"Zeile 1: " + std::string(MODULUS_TOO_LONG)}},
        {"a 1281-bit exponent",
         modulusHex() + " 1" + std::string(320, '0') + "\n",
         false,
         {"Zeile 1: " + std::string(EXPONENT_TOO_LONG)}},
        {"1280 bits and leading zeros are allowed", ones + " 3\n" + std::string(400, '0') + key + "\n", true, {}},
        {"a line of a million digits before the key",
         std::string(1000000, 'A') + " 3\n" + key + "\n",
         true,
         {"Zeile 1: " + std::string(MODULUS_TOO_LONG)}},
        {"a comment of a million characters before the key",
         "#" + std::string(1000000, 'x') + "\n" + key + "\n",
         true,
         {}},
        {"the key after binary garbage", garbage(7, 4000) + "\n" + key + "\n", true, {}},
        {"binary garbage only", garbage(8, 4000), false, {}},
        {"the key's modulus cut by a zero byte",
         key.substr(0, 40) + '\0' + key.substr(40) + "\n",
         false,
         {"Zeile 1: " + std::string(NOT_HEXADECIMAL)}},
    };
}

// A warning format of the key file with the text in place of its "%s".
std::string warningText(const char* format, const std::string& text)
{
    std::string warning = format;
    return warning.replace(warning.find("%s"), 2, text);
}

// The key file beside a copy of the programs, as the programs name it.
std::string keyFileBeside(const Installed& programs)
{
    return (fs::canonical(programs.dir.path()) / TRUSTED_KEYS_FILE_NAME).string();
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Checks that every expected warning is on standard error, in order, before the fatal
// message, and after them that the file holds no key when none is trusted (binary
// garbage may add warnings of its own between them).
void expectWarnings(const std::string& err, const KeysCase& c, const std::string& keyFile,
                    const std::string& afterVerdict = {})
{
    std::vector<std::string> expected = c.warnings;
    if (!c.trusted) expected.push_back(warningText(textsFor(Language::GERMAN).noValidKey, keyFile));
    if (c.trusted && !afterVerdict.empty()) expected.push_back(afterVerdict);
    std::size_t at = 0;
    for (const std::string& warning : expected) {
        std::size_t found = err.find(warning, at);
        ASSERT_NE(found, std::string::npos) << c.what << ": " << warning << " in\n" << err;
        at = found + warning.size();
    }
    if (c.text.find('\0') == std::string::npos && c.what != std::string("the key after binary garbage")) {
        EXPECT_EQ(countOf(err, "Warnung"), expected.size()) << c.what << ":\n" << err;
    }
}

TEST(TrustedKeysFile, EachProgramTrustsOnlyWhatAKeyLineSays)
{
    for (const KeysCase& c : keysCases()) {
        Installed programs(c.text);
        writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
        writeFileText(programs / "17HD3MV2.igc", sampleIgcWithoutTask());
        RunResult convert = programs.convert();
        RunResult verify = programs.verify("17HD3MV2.igc");
        const int expected = c.trusted ? EXIT_OK : EXIT_CANNOT_DECRYPT;
        EXPECT_EQ(convert.exitCode, expected) << c.what << "\n" << convert.err;
        EXPECT_EQ(verify.exitCode, expected) << c.what << "\n" << verify.err;
        expectWarnings(convert.err, c, keyFileBeside(programs));
        expectWarnings(verify.err, c, keyFileBeside(programs), unsignedFlightWarning("17HD3MV2.igc"));
        if (!c.trusted) {
            EXPECT_TRUE(convert.err.ends_with(converterMessage(EXIT_CANNOT_DECRYPT))) << c.what;
            EXPECT_TRUE(verify.err.ends_with(verifierMessage(EXIT_CANNOT_DECRYPT))) << c.what;
            EXPECT_FALSE(fs::exists(programs / OUTPUT_NAME)) << c.what;
        }
    }
}

// No file: no key is trusted, and the one line on standard error names where the
// programs looked, beside them and then the system-wide file. A task declaration beside
// the flight ends the conversion as the flight would: its key is not trusted either.
TEST(TrustedKeysFile, AMissingFileTrustsNoKeyAndSaysWhereItWasSought)
{
    Installed programs(std::nullopt);
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileText(programs / "17HD3MV2.igc", sampleIgcWithoutTask());
    std::vector<std::string> places = {keyFileBeside(programs)};
    if (!systemTrustedKeysPath().empty()) places.push_back(systemTrustedKeysPath());
    const std::string warning = warningText(textsFor(Language::GERMAN).noKeyFile, keyPlacesText(places));
    ASSERT_NE(warning.find(keyFileBeside(programs) + ", dann "), std::string::npos) << warning;

    RunResult convert = programs.convert();
    EXPECT_EQ(convert.exitCode, EXIT_CANNOT_DECRYPT);
    EXPECT_EQ(convert.err, warning + converterMessage(EXIT_CANNOT_DECRYPT));
    RunResult verify = programs.verify("17HD3MV2.igc");
    EXPECT_EQ(verify.exitCode, EXIT_CANNOT_DECRYPT);
    EXPECT_EQ(verify.err, warning + verifierMessage(EXIT_CANNOT_DECRYPT));

    writeFileBytes(programs / TASK_NAME, sampleTask());
    convert = programs.convert();
    EXPECT_EQ(convert.exitCode, EXIT_CANNOT_DECRYPT);
    EXPECT_EQ(convert.err, warning + converterMessage(EXIT_CANNOT_DECRYPT));
    EXPECT_EQ(convert.out.find("Flugdaten " + std::string(FLIGHT_NAME)), std::string::npos) << "the flight was opened";
}

// The places in their order: --keys, LOGTOOLS_KEYS, the user's file ($XDG_CONFIG_HOME, else
// ~/.config), beside the program, the system-wide file. Each candidate holds no key under a
// name of its own, so the warning names the file read; a file named with --keys or
// LOGTOOLS_KEYS is the only place, also when it is not there.
TEST(TrustedKeysFile, ThePlacesAreTriedInTheirOrder)
{
    Installed programs(std::string("# beside the program\n"));
    const fs::path home = programs / "home";
    const fs::path config = programs / "config";
    const fs::path option = programs / "option.txt";
    const fs::path variable = programs / "variable.txt";
    const fs::path homeFile = home / ".config/logtools/trusted-keys.txt";
    const fs::path configFile = config / "logtools/trusted-keys.txt";
    fs::create_directories(homeFile.parent_path());
    fs::create_directories(configFile.parent_path());
    for (const fs::path& file : {option, variable, homeFile, configFile}) {
        writeFileText(file, "# " + file.string() + "\n");
    }
    writeFileText(programs / "17HD3MV2.igc", sampleIgcWithoutTask());

    const std::string noValidKey = textsFor(Language::GERMAN).noValidKey;
    const std::string noKeyFile = textsFor(Language::GERMAN).noKeyFile;
    const std::vector<std::string> homeAndConfig = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string()};
    struct Case {
        const char* what;
        bool keysOption;
        std::vector<std::string> environment;
        std::string warning;
    } cases[] = {
        {"every place set",
         true,
         {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(), "LOGTOOLS_KEYS=" + variable.string()},
         warningText(noValidKey.c_str(), option.string())},
        {"all but --keys",
         false,
         {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(), "LOGTOOLS_KEYS=" + variable.string()},
         warningText(noValidKey.c_str(), variable.string())},
        {"the user's files", false, homeAndConfig, warningText(noValidKey.c_str(), configFile.string())},
        {"HOME alone", false, {"HOME=" + home.string()}, warningText(noValidKey.c_str(), homeFile.string())},
        {"a relative XDG_CONFIG_HOME",
         false,
         {"HOME=" + home.string(), "XDG_CONFIG_HOME=config"},
         warningText(noValidKey.c_str(), homeFile.string())},
        {"no user file",
         false,
         {"HOME=" + (programs / "nowhere").string()},
         warningText(noValidKey.c_str(), keyFileBeside(programs))},
        {"LOGTOOLS_KEYS names no file",
         false,
         {"HOME=" + home.string(), "LOGTOOLS_KEYS=" + (programs / "gone.txt").string()},
         warningText(noKeyFile.c_str(), (programs / "gone.txt").string())},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        if (c.keysOption) args = {"--keys", option.string()};
        args.push_back("17HD3MV2.igc");
        RunResult run =
            runProgram(programs.logverif, args, {.workDir = programs.dir.path(), .environment = c.environment});
        EXPECT_EQ(run.exitCode, EXIT_CANNOT_DECRYPT) << c.what;
        EXPECT_EQ(run.err, c.warning + verifierMessage(EXIT_CANNOT_DECRYPT)) << c.what;
    }

    // The file found is the one whose keys count, in logtrans as in logverif.
    writeFileText(configFile, sampleKeyLine() + "\n");
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    const RunOptions withUserFile{.workDir = programs.dir.path(), .environment = homeAndConfig};
    RunResult convert = programs.convert(FLIGHT_NAME, withUserFile);
    EXPECT_EQ(convert.exitCode, EXIT_OK) << convert.err;
    EXPECT_EQ(convert.err, "");
    RunResult verify = programs.verify(OUTPUT_NAME, withUserFile);
    EXPECT_EQ(verify.exitCode, EXIT_OK) << verify.err;
    EXPECT_EQ(verify.err, unsignedFlightWarning());
    RunResult named =
        runProgram(programs.logverif, {"--keys=" + configFile.string(), OUTPUT_NAME}, {.workDir = programs.dir.path()});
    EXPECT_EQ(named.exitCode, EXIT_OK) << named.err;

    // --help names the places in the order they are tried.
    RunResult help = runProgram(programs.logtrans, {"--help"}, withUserFile);
    std::string places;
    for (const std::string& place : {configFile.string(), keyFileBeside(programs)}) places += "  " + place + "\n";
    EXPECT_NE(help.out.find(std::string(textsFor(Language::GERMAN).usageKeyFiles) + places), std::string::npos)
        << help.out;
}

// A key file saved by a Windows editor: byte-order mark, CR LF line ends, the key on line 1.
TEST(TrustedKeysFile, AFileWithAByteOrderMarkTrustsItsFirstLine)
{
    Installed programs("\xEF\xBB\xBF" + sampleKeyLine() + "\r\n# more keys later\r\n");
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileBytes(programs / TASK_NAME, sampleTask());
    RunResult convert = programs.convert();
    EXPECT_EQ(convert.exitCode, EXIT_OK) << convert.err;
    EXPECT_EQ(convert.err, "");
    RunResult verify = programs.verify();
    EXPECT_EQ(verify.exitCode, EXIT_OK) << verify.err;
    EXPECT_EQ(verify.err, "");
}

// A file that is there but cannot be read is reported; a folder of that name is such a
// file even for root.
TEST(TrustedKeysFile, AFileThatCannotBeReadTrustsNoKeyAndSaysSo)
{
    const std::string unreadable = " kann nicht gelesen werden - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";
    {
        Installed programs(std::nullopt);
        fs::create_directory(programs / "trusted-keys.txt");
        writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
        RunResult run = programs.convert();
        EXPECT_EQ(run.exitCode, EXIT_CANNOT_DECRYPT);
        EXPECT_NE(run.err.find(unreadable), std::string::npos) << run.err;
    }
    if (geteuid() == 0) GTEST_SKIP() << "runs as root, for whom file permissions do not stop reading";
    Installed programs;
    fs::permissions(programs / "trusted-keys.txt", fs::perms::none);
    writeFileText(programs / "17HD3MV2.igc", sampleIgcWithoutTask());
    RunResult run = programs.verify("17HD3MV2.igc");
    EXPECT_EQ(run.exitCode, EXIT_CANNOT_DECRYPT);
    EXPECT_NE(run.err.find(unreadable), std::string::npos) << run.err;
}

// The key file is read up to its bound of 4 MiB: a file of that size still counts, one
// byte more is refused as a whole, with its own warning.
TEST(TrustedKeysFile, AFileBeyondItsBoundTrustsNoKeyAndSaysSo)
{
    const std::string key = sampleKeyLine() + "\n";
    for (const std::size_t size : {KEY_FILE_MAX_BYTES, KEY_FILE_MAX_BYTES + 1}) {
        Installed programs;
        const std::string padding = "#" + std::string(size - key.size() - 2, 'x') + "\n";
        writeFileText(programs / TRUSTED_KEYS_FILE_NAME, padding + key);
        ASSERT_EQ(fs::file_size(programs / TRUSTED_KEYS_FILE_NAME), size);
        writeFileText(programs / OUTPUT_NAME, sampleIgcWithoutTask());
        const RunResult run = programs.verify();
        if (size == KEY_FILE_MAX_BYTES) {
            EXPECT_EQ(run.exitCode, EXIT_OK) << run.err;
            EXPECT_EQ(run.err, unsignedFlightWarning());
        } else {
            EXPECT_EQ(run.exitCode, EXIT_CANNOT_DECRYPT);
            EXPECT_EQ(run.err, warningText(textsFor(Language::GERMAN).keyFileTooLarge, keyFileBeside(programs)) +
                                   verifierMessage(EXIT_CANNOT_DECRYPT));
        }
    }
}

}  // namespace
