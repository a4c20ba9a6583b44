/*
 * Follows trusted keys from the text of a single line to the list that a program ends up with. The
 * tests climb in steps: one line into a key or a status, a whole text into keys and warnings, a
 * file on disk with its read status, and last the search through several places. A malformed line
 * costs only itself and one warning, while a file that is there but unreadable ends the search
 * with no keys at all. Warnings are compared as complete strings, so wording, line numbers and the
 * single-byte umlauts are part of what is checked. Tests that need files make them in a scratch
 * folder of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "key_file.h"
#include "scratch_dir.h"

namespace {

// An area holding the little-endian bytes given most significant first, as in the file.
NumberArea areaFromBigEndian(std::vector<uint8_t> bytes)
{
    // Starts from zero, so a short list gives a small number with clear bytes above it: {0x01,
    // 0x00, 0x01} becomes the bytes 1, 0, 1, which is 65537. The list may hold at most
    // NUMBER_AREA_BYTES bytes.
    NumberArea area{};
    std::copy(bytes.rbegin(), bytes.rend(), areaBytes(area));
    return area;
}

// Compares all bytes of the areas, so digits left over from an earlier, longer number would show.
bool sameArea(const NumberArea& a, const NumberArea& b) { return compareNumberAreas(a, b) == 0; }

TEST(TrustedKeys, LineForms)
{
    // 320 hex digits of 4 bits each are 1280 bits, the most that an area holds.
    const std::string full(320, 'f');
    struct Case {
        const char* what;
        std::string line;
        KeyLineStatus status;
    };
    // The limit counts from the first digit that is not zero: "0x000" before 320 digits still
    // fits, while a 1 before 320 zeros is 1281 bits and does not. A # at the start of a field ends
    // the line, so an exponent behind it counts as missing. The case with a NUL passes its length
    // of 15, as the string would otherwise end after "c0ff".
    const Case cases[] = {
        {"plain", "c0ffee01 10001", KeyLineStatus::OK},
        {"prefix and upper case", "0XC0FFEE01 0x10001", KeyLineStatus::OK},
        {"leading zeros", "0000c0ffee01 00010001", KeyLineStatus::OK},
        {"tabs, label, CR", "\tc0ffee01\t10001\tRecorder 42  \r", KeyLineStatus::OK},
        {"comment after the key", "c0ffee01 10001 # a comment", KeyLineStatus::OK},
        {"1280 bits", full + " " + full, KeyLineStatus::OK},
        {"1280 bits after leading zeros", "0x000" + full + " 3", KeyLineStatus::OK},
        {"empty", "", KeyLineStatus::BLANK},
        {"blanks", " \t \r", KeyLineStatus::BLANK},
        {"comment", "# c0ffee01 10001", KeyLineStatus::BLANK},
        {"indented comment", "   #", KeyLineStatus::BLANK},
        {"modulus only", "c0ffee01", KeyLineStatus::MISSING_EXPONENT},
        {"exponent behind a comment", "c0ffee01 #10001", KeyLineStatus::MISSING_EXPONENT},
        {"not hexadecimal", "c0ffeg01 10001", KeyLineStatus::BAD_MODULUS},
        {"openssl's prefix", "Modulus=C0FFEE01 10001", KeyLineStatus::BAD_MODULUS},
        {"prefix without digits", "0x 10001", KeyLineStatus::BAD_MODULUS},
        {"sign", "-c0ffee01 10001", KeyLineStatus::BAD_MODULUS},
        {"bad exponent", "c0ffee01 1000l", KeyLineStatus::BAD_EXPONENT},
        {"exponent with decimal comma", "c0ffee01 10,001", KeyLineStatus::BAD_EXPONENT},
        {"NUL inside", std::string("c0ff\0ee01 10001", 15), KeyLineStatus::BAD_MODULUS},
        {"1281-bit modulus", "1" + std::string(320, '0') + " 3", KeyLineStatus::MODULUS_TOO_LONG},
        {"1281-bit exponent", "c0ffee01 1" + std::string(320, '0'), KeyLineStatus::EXPONENT_TOO_LONG},
        {"very long modulus", std::string(1 << 20, '7') + " 3", KeyLineStatus::MODULUS_TOO_LONG},
    };
    for (const Case& c : cases) {
        TrustedKey key{};
        // Set beforehand to show that a refused line leaves the label as it was; the numbers are
        // not checked for this.
        key.label = "untouched";
        EXPECT_EQ(parseTrustedKeyLine(c.line, key), c.status) << c.what;
        if (c.status != KeyLineStatus::OK) {
            EXPECT_EQ(key.label, "untouched") << c.what;
        }
    }
}

TEST(TrustedKeys, NumbersAndLabelsAsRead)
{
    TrustedKey key{};
    // The label is everything after the second number, without the blanks around it but with the
    // spaces and the comma inside.
    ASSERT_EQ(parseTrustedKeyLine("0x00C0fFeE01 010001  Recorder 42, pilot's key ", key), KeyLineStatus::OK);
    EXPECT_TRUE(sameArea(key.modulus, areaFromBigEndian({0xC0, 0xFF, 0xEE, 0x01})));
    EXPECT_TRUE(sameArea(key.exponent, areaFromBigEndian({0x01, 0x00, 0x01})));
    EXPECT_EQ(key.label, "Recorder 42, pilot's key");

    ASSERT_EQ(parseTrustedKeyLine("abc 3", key), KeyLineStatus::OK);  // an odd number of digits
    // Digits pair up from the right, so the odd one at the front stands alone: "abc" is 0x0A 0xBC
    // and not 0xAB 0x0C.
    EXPECT_TRUE(sameArea(key.modulus, areaFromBigEndian({0x0A, 0xBC})));
    // The key object still held the label of the line before, so a line without a label has to
    // empty it.
    EXPECT_EQ(key.label, "");

    // An 8 and 319 zeros set just the top bit of the area. The reused key also shows that the low
    // bytes of the earlier modulus are cleared, and that an exponent of 0 is accepted as a number.
    ASSERT_EQ(parseTrustedKeyLine("8" + std::string(319, '0') + " 0", key), KeyLineStatus::OK);
    NumberArea top{};
    areaBytes(top)[159] = 0x80;
    EXPECT_TRUE(sameArea(key.modulus, top));
    EXPECT_TRUE(sameArea(key.exponent, NumberArea{}));
}

TEST(TrustedKeys, FileTextWarnsAboutEachMalformedLineAndKeepsTheRest)
{
    const std::string text =
        "# trusted recorder keys\r\n"
        "\r\n"
        "c0ffee01 10001 first\r\n"
        "c0ffee01\n"
        "zz 3\n"
        "1" +
        std::string(320, '0') +
        " 3\n"
        "c0ffee03 3 second\n"
        "   # indented comment\n"
        "c0ffee05 1" +
        std::string(400, '0') +
        "\n"
        "c0ffee07 q\n"
        "c0ffee09 11 last line without a line end";
    std::string warnings;
    const std::vector<TrustedKey> keys = parseTrustedKeys(text, "/opt/keys/trusted-keys.txt", &warnings);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].label, "first");
    EXPECT_EQ(keys[1].label, "second");
    EXPECT_EQ(keys[2].label, "last line without a line end");
    EXPECT_EQ(warnings,
              "Warnung: /opt/keys/trusted-keys.txt, Zeile 4: Exponent fehlt - die Zeile wird ignoriert.\n"
              "Warnung: /opt/keys/trusted-keys.txt, Zeile 5: Modulus ist keine Hexadezimalzahl - die Zeile "
              "wird ignoriert.\n"
              "Warnung: /opt/keys/trusted-keys.txt, Zeile 6: Modulus ist l\x84nger als 1280 Bit - die Zeile "
              "wird ignoriert.\n"
              "Warnung: /opt/keys/trusted-keys.txt, Zeile 9: Exponent ist l\x84nger als 1280 Bit - die Zeile "
              "wird ignoriert.\n"
              "Warnung: /opt/keys/trusted-keys.txt, Zeile 10: Exponent ist keine Hexadezimalzahl - die Zeile "
              "wird ignoriert.\n");

    // Without a text for them the same keys come out.
    EXPECT_EQ(parseTrustedKeys(text, "x", nullptr).size(), 3u);
}

// Notepad saves UTF-8 with a byte-order mark and CR LF line ends: the mark before the
// first line is skipped, anywhere else it is no part of a key.
TEST(TrustedKeys, AByteOrderMarkAtTheStartIsSkipped)
{
    // U+FEFF in UTF-8. It is three bytes that are neither blanks nor hex digits, so wherever it is
    // not skipped it spoils the modulus it touches.
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string text;
        std::size_t keys;
        std::string warnings;
    } cases[] = {
        {"the key on line 1", mark + "c0ffee01 10001 recorder\r\n", 1, ""},
        {"a comment on line 1", mark + "# keys\r\nc0ffee01 10001\r\nc0ffee03 3\r\n", 2, ""},
        {"the mark alone", mark, 0, ""},
        {"the mark on line 2", "c0ffee01 10001\r\n" + mark + "c0ffee03 3\r\n", 1,
         "Warnung: k.txt, Zeile 2: Modulus ist keine Hexadezimalzahl - die Zeile wird ignoriert.\n"},
        {"two marks", mark + mark + "c0ffee01 10001\r\n", 0,
         "Warnung: k.txt, Zeile 1: Modulus ist keine Hexadezimalzahl - die Zeile wird ignoriert.\n"},
    };
    for (const Case& c : cases) {
        std::string warnings;
        const std::vector<TrustedKey> keys = parseTrustedKeys(c.text, "k.txt", &warnings);
        EXPECT_EQ(keys.size(), c.keys) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
    // Exactly the mark goes: the key is the number the line says.
    const std::vector<TrustedKey> keys = parseTrustedKeys(mark + "c0ffee01 10001\r\n", "k.txt", nullptr);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(sameArea(keys[0].modulus, areaFromBigEndian({0xC0, 0xFF, 0xEE, 0x01})));
}

TEST(TrustedKeys, BinaryGarbageAndHugeLinesTrustNothing)
{
    // The fixed seed makes the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    std::string warnings;
    EXPECT_TRUE(parseTrustedKeys(garbage, "garbage.txt", &warnings).empty());
    EXPECT_NE(warnings.find("garbage.txt, Zeile 1:"), std::string::npos);

    const std::string hugeLine(3 << 20, 'a');  // one 3 MiB line of hex digits
    std::string hugeWarnings;
    EXPECT_TRUE(parseTrustedKeys(hugeLine + "\n", "huge.txt", &hugeWarnings).empty());
    // The line has no exponent either, but the length of the modulus is what gets reported. The
    // warning does not repeat the line, so it stays short even for 3 MiB of digits.
    EXPECT_EQ(hugeWarnings,
              "Warnung: huge.txt, Zeile 1: Modulus ist l\x84nger als 1280 Bit - die Zeile wird ignoriert.\n");
}

TEST(TrustedKeys, KeysMatchAsNumbers)
{
    // Prefixes and leading zeros in the text have no effect on the match, as both sides are
    // compared as numbers.
    const std::vector<TrustedKey> trusted = parseTrustedKeys("0x00c0ffee01 0x010001\nc0ffee03 3\n", "t", nullptr);
    PublicKey key{};
    key.modulus = areaFromBigEndian({0xC0, 0xFF, 0xEE, 0x01});
    key.exponent = areaFromBigEndian({0x01, 0x00, 0x01});
    EXPECT_TRUE(isTrustedKey(key, trusted));

    PublicKey otherExponent = key;
    otherExponent.exponent = areaFromBigEndian({0x03});
    EXPECT_FALSE(isTrustedKey(otherExponent, trusted));  // 3 belongs to the other modulus

    // Both numbers are in the list, but each in the other's role.
    PublicKey swapped{};
    swapped.modulus = key.exponent;
    swapped.exponent = key.modulus;
    EXPECT_FALSE(isTrustedKey(swapped, trusted));

    PublicKey shifted = key;
    // The same digits one byte higher, 256 times the trusted modulus; a comparison that ignored
    // the position would accept it.
    shifted.modulus = areaFromBigEndian({0xC0, 0xFF, 0xEE, 0x01, 0x00});
    EXPECT_FALSE(isTrustedKey(shifted, trusted));

    EXPECT_FALSE(isTrustedKey(key, {}));
}

TEST(TrustedKeys, ReadingTheFile)
{
    ScratchDir dir;
    std::string warnings;
    // A name that is not in the fresh folder and an empty path both count as missing, which is no
    // reason for a warning here.
    for (const std::string& path : {(dir / "trusted-keys.txt").string(), std::string()}) {
        const KeyFile missing = readTrustedKeysFile(path, &warnings);
        EXPECT_EQ(missing.status, KeyFileStatus::MISSING) << path;
        EXPECT_TRUE(missing.keys.empty()) << path;
    }
    EXPECT_EQ(warnings, "");  // the caller decides where to look next

    // The word "bad" consists of hex digits, so it is read as the modulus 0xBAD and the warning is
    // about the missing exponent.
    writeFileText(dir / "trusted-keys.txt", "c0ffee01 10001 recorder\nbad\n");
    const KeyFile file = readTrustedKeysFile((dir / "trusted-keys.txt").string(), &warnings);
    EXPECT_EQ(file.status, KeyFileStatus::READ);
    const std::vector<TrustedKey>& keys = file.keys;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].label, "recorder");
    EXPECT_EQ(warnings, "Warnung: " + (dir / "trusted-keys.txt").string() +
                            ", Zeile 2: Exponent fehlt - die Zeile wird ignoriert.\n");

    // A folder in the file's place cannot be read.
    std::filesystem::create_directory(dir / "folder");
    std::string unreadable;
    const KeyFile folder = readTrustedKeysFile((dir / "folder").string(), &unreadable);
    // Unlike a missing file this one does warn, and the text says what follows from it: no key is
    // trusted.
    EXPECT_EQ(folder.status, KeyFileStatus::UNREADABLE);
    EXPECT_TRUE(folder.keys.empty());
    EXPECT_EQ(unreadable, "Warnung: " + (dir / "folder").string() +
                              " kann nicht gelesen werden - kein Schl\x81ssel gilt als "
                              "vertrauensw\x81rdig.\n");
}

TEST(TrustedKeys, FileLiesBesideTheRunningExecutable)
{
    // On Linux this link names the running binary, here the test program. The folder is taken from
    // it and not from the program name passed in, so a made-up path and a null pointer give the
    // same result.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::string expected = (exe.parent_path() / TRUSTED_KEYS_FILE_NAME).string();
    EXPECT_EQ(trustedKeysPath("/somewhere/else/logverif"), expected);
    EXPECT_EQ(trustedKeysPath(nullptr), expected);
}

}  // namespace

// The user's own file: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
TEST(KeyPlaces, TheUsersOwnFile)
{
    // An empty variable counts as unset and a relative configuration folder is passed over; both
    // fall back to the home folder. With no usable folder the result is an empty path.
    struct Case {
        const char* configHome;
        const char* home;
        std::string file;
    } cases[] = {
        {"/cfg", "/home/pilot", "/cfg/logtools/trusted-keys.txt"},
        {nullptr, "/home/pilot", "/home/pilot/.config/logtools/trusted-keys.txt"},
        {"", "/home/pilot", "/home/pilot/.config/logtools/trusted-keys.txt"},
        {"relative/cfg", "/home/pilot", "/home/pilot/.config/logtools/trusted-keys.txt"},
        {"/cfg", nullptr, "/cfg/logtools/trusted-keys.txt"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // The third argument, a Windows folder, is the same in each case and appears in none of
        // the expected paths.
        EXPECT_EQ(userTrustedKeysPath(c.configHome, c.home, "C:\\Users\\pilot\\AppData\\Roaming"), c.file)
            << (c.configHome ? c.configHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// A file named on the command line or in LOGTOOLS_KEYS is the only place; otherwise the
// user's file, the one beside the program and the system-wide one, in that order.
TEST(KeyPlaces, TheirOrder)
{
    // Every source is filled at first. Clearing them one after the other then shows which comes
    // next.
    const KeyPlaceSources all{"opt.txt", "var.txt", "/home/p/.config/logtools/trusted-keys.txt", "/usr/bin/",
                              "/etc/logtools/trusted-keys.txt"};
    const std::vector<std::string> defaults = {"/home/p/.config/logtools/trusted-keys.txt", "/usr/bin/trusted-keys.txt",
                                               "/etc/logtools/trusted-keys.txt"};
    EXPECT_EQ(trustedKeysPlaces(all), std::vector<std::string>{"opt.txt"});
    KeyPlaceSources sources = all;
    sources.keysOption.clear();
    EXPECT_EQ(trustedKeysPlaces(sources), std::vector<std::string>{"var.txt"});
    sources.keysVariable.clear();
    EXPECT_EQ(trustedKeysPlaces(sources), defaults);
    // The option and the variable are still set in `all`, and the default places leave them out.
    EXPECT_EQ(defaultKeyPlaces(all), defaults);
    sources.userFile.clear();
    sources.systemFile.clear();
    // Empty sources are dropped from the list and do not stay in it as empty paths.
    EXPECT_EQ(trustedKeysPlaces(sources), std::vector<std::string>{"/usr/bin/trusted-keys.txt"});
    // Without a language argument the joining word is German.
    EXPECT_EQ(keyPlacesText(defaults),
              "/home/p/.config/logtools/trusted-keys.txt, dann /usr/bin/trusted-keys.txt, "
              "dann /etc/logtools/trusted-keys.txt");
    EXPECT_EQ(keyPlacesText(defaults, Language::ENGLISH),
              "/home/p/.config/logtools/trusted-keys.txt, then /usr/bin/trusted-keys.txt, then "
              "/etc/logtools/trusted-keys.txt");
}

// The search stops at the first place that is there, also when it cannot be read, and
// gives the keys with what is to be said about them.
TEST(KeyPlaces, TheFirstFileThereIsRead)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir / "user/logtools");
    std::filesystem::create_directories(dir / "bin");
    // The option and the variable are empty, so the three default places apply. The folders exist
    // already, but none of the files does.
    const KeyPlaceSources sources{"", "", (dir / "user/logtools/trusted-keys.txt").string(), (dir / "bin/").string(),
                                  (dir / "system.txt").string()};
    LoadedKeys none = loadTrustedKeys(sources, Language::GERMAN);
    EXPECT_TRUE(none.keys.empty());
    EXPECT_EQ(none.file, "");
    // The warning names all three places in the order searched, so the user can see where a key
    // file would be found.
    EXPECT_EQ(none.warnings, "Warnung: keine Schl\x81sseldatei gefunden (gesucht: " + sources.userFile + ", dann " +
                                 (dir / "bin/trusted-keys.txt").string() + ", dann " + sources.systemFile +
                                 ") - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n");

    writeFileText(dir / "system.txt", "c0ffee03 3 system\n");
    // Two places now have a file. The one beside the program comes earlier, and the system-wide
    // key must not be added to its keys.
    writeFileText(dir / "bin/trusted-keys.txt", "c0ffee01 10001 beside\nbad\n");
    LoadedKeys beside = loadTrustedKeys(sources, Language::ENGLISH);
    ASSERT_EQ(beside.keys.size(), 1u);
    EXPECT_EQ(beside.keys[0].label, "beside");
    EXPECT_EQ(beside.file, (dir / "bin/trusted-keys.txt").string());
    EXPECT_EQ(beside.warnings, "Warning: " + beside.file + ", line 2: exponent missing - the line is ignored.\n");

    // A folder with the file's name makes the first place present but unreadable, while the good
    // file beside the program is still there.
    std::filesystem::create_directory(dir / "user/logtools/trusted-keys.txt");  // there, not readable
    const KeyFileSearch search = findTrustedKeysFile(sources);
    EXPECT_EQ(search.status, KeyFileStatus::UNREADABLE);
    // Only the first place was looked at: the search ended there and did not move on.
    EXPECT_EQ(search.looked, std::vector<std::string>{sources.userFile});
    LoadedKeys unreadable = loadTrustedKeys(sources, Language::GERMAN);
    // No keys are borrowed from the later file, so an unreadable own file never quietly gives way
    // to another list.
    EXPECT_TRUE(unreadable.keys.empty());
    EXPECT_EQ(unreadable.warnings,
              "Warnung: " + sources.userFile +
                  " kann nicht gelesen werden - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n");
}
