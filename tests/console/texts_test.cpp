// The text tables: every German text has its English counterpart with the same printf
// conversions in the same order (a format that takes other arguments than the code hands
// it would read the wrong ones), English is plain ASCII, and the console's conversion to
// UTF-8 gives each text as a code page 437 decoder reads it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <utility>
#include <vector>

#include "console_output.h"
#include "texts.h"

namespace {

using Entries = std::vector<std::pair<std::string, const char*>>;

// Adds one program's texts under names such as "verifier.usageHint", which a failing check prints.
// Null texts are added too, so that the lists of both languages keep the same length and order and
// can be compared index by index.
void addProgram(Entries& entries, const std::string& who, const ProgramTexts& p)
{
    for (auto [name, text] : Entries{{"versionLine", p.versionLine},
                                     {"titleLine", p.titleLine},
                                     {"usageDescription", p.usageDescription},
                                     {"usageSuccess", p.usageSuccess},
                                     {"usageHint", p.usageHint},
                                     {"nameHint", p.nameHint},
                                     {"summaryLine", p.summaryLine},
                                     {"secondMessage", p.secondMessage}}) {
        entries.emplace_back(who + "." + name, text);
    }
    for (int code = 0; code < MESSAGE_CODES; ++code) {
        entries.emplace_back(who + ".messages[" + std::to_string(code) + "]", p.messages[code]);
    }
}

// Makes a pair of the member's name as a string and its value, so the two cannot drift apart. It
// expects the table to be called t wherever it is used.
#define ENTRY(field)    \
    {                   \
#field, t.field \
    }

// logtrans's lines of why a file cannot be written or checked.
void addConvertibility(Entries& entries, const ConvertibilityTexts& t)
{
    // Listed by hand, so a text added to ConvertibilityTexts is checked only once it has an entry
    // here. The arrays follow in loops, with the index in the name.
    Entries lines = {
        ENTRY(tooWide),
        ENTRY(recordPrefix),
        ENTRY(flightDatePrefix),
        ENTRY(hour),
        ENTRY(minute),
        ENTRY(second),
        ENTRY(latitudeDegrees),
        ENTRY(pressureAltitude),
        ENTRY(gpsAltitude),
        ENTRY(serialNumber),
        ENTRY(day),
        ENTRY(month),
        ENTRY(unknownSwitchState),
        ENTRY(wideKey),
        ENTRY(wideExponent),
        ENTRY(wideFlightSignature),
        ENTRY(otherGpsDatum),
        ENTRY(yearOutOfReach),
        ENTRY(otherRecordSize),
        ENTRY(eonInOlderForm),
        ENTRY(switchBytesNotWritten),
        ENTRY(taskOfAnotherKey),
        ENTRY(taskOfAnotherSerial),
        ENTRY(taskOfAnotherDay),
        ENTRY(taskLeftOut),
        ENTRY(wideTaskSignature),
        ENTRY(olderFlightForm),
        ENTRY(noTaskBlock),
        ENTRY(severalTaskBlocks),
        ENTRY(olderTaskLayout),
        ENTRY(fillByteNotZero),
        ENTRY(otherSignedBytes),
        ENTRY(slotPrefix),
        ENTRY(turnPointSlot),
        ENTRY(finishSlot),
        ENTRY(slotUnterminated),
        ENTRY(slotZeroInText),
        ENTRY(slotNotInHLine),
        ENTRY(slotVacantBeforeTurnPoint),
        ENTRY(slotCharacter21),
        ENTRY(slotCoordinates),
        ENTRY(slotName),
    };
    for (std::size_t i = 0; i < SWITCH_STAMPS; ++i) {
        lines.emplace_back("switchStamps[" + std::to_string(i) + "]", t.switchStamps[i]);
    }
    for (std::size_t i = 0; i < NAMED_TASK_SLOTS; ++i) {
        lines.emplace_back("slotNames[" + std::to_string(i) + "]", t.slotNames[i]);
    }
    for (auto& [name, text] : lines) entries.emplace_back("convertibility." + name, text);
}

// Every entry of a table, by name.
Entries entriesOf(const Texts& t)
{
    Entries entries;
    addProgram(entries, "converter", t.converter);
    addProgram(entries, "verifier", t.verifier);
    // The members outside the nested tables, also listed by hand: a new text needs an entry here
    // to be compared at all.
    Entries shared = {
        ENTRY(decrypting),
        ENTRY(statusLine),
        ENTRY(statusOk),
        ENTRY(statusFailed),
        ENTRY(flightUnchanged),
        ENTRY(taskUnchanged),
        ENTRY(taskChanged),
        ENTRY(ok),
        ENTRY(explanationLine),
        ENTRY(nameExplanation),
        ENTRY(openingTask),
        ENTRY(taskNotOpened),
        ENTRY(headerError),
        ENTRY(unknownTaskTag),
        ENTRY(openingFlight),
        ENTRY(allocating),
        ENTRY(reading),
        ENTRY(digesting),
        ENTRY(converting),
        ENTRY(wideKeyWarning),
        ENTRY(opening),
        ENTRY(readingTask),
        ENTRY(renamedWarning),
        ENTRY(renamedDate),
        ENTRY(renamedSerial),
        ENTRY(renamedFlight),
        ENTRY(otherMakerWarning),
        ENTRY(unsignedDateWarning),
        ENTRY(unsignedFlightWarning),
        ENTRY(differentLine),
        ENTRY(missingLine),
        ENTRY(extraLine),
        ENTRY(loneCarriageReturn),
        ENTRY(noLineEnd),
        ENTRY(noSignature),
        ENTRY(noTaskSignature),
        ENTRY(noKey),
        ENTRY(noSignatureNorKey),
        ENTRY(keyFileUnreadable),
        ENTRY(keyFileTooLarge),
        ENTRY(noKeyFile),
        ENTRY(noValidKey),
        ENTRY(keyLineWarning),
        ENTRY(placesSeparator),
        ENTRY(usageOptions),
        ENTRY(usageKeyFiles),
        ENTRY(usageKeyPlace),
        ENTRY(usageExitCodes),
        ENTRY(usagePlaceholder),
    };
    entries.insert(entries.end(), shared.begin(), shared.end());
    for (std::size_t i = 0; i < MONTHS; ++i)
        entries.emplace_back("monthNames[" + std::to_string(i) + "]", t.monthNames[i]);
    for (std::size_t i = 0; i < KEY_LINE_REASONS; ++i) {
        entries.emplace_back("keyLineReasons[" + std::to_string(i) + "]", t.keyLineReasons[i]);
    }
    addConvertibility(entries, t.convertibility);
    return entries;
}

#undef ENTRY

// The printf conversions of a format, in order ("%%" is none).
std::vector<std::string> conversionsOf(const char* format)
{
    // Each conversion is kept whole, with flags, width and length modifier, so "%ld" and "%d"
    // count as different. For "%s: %5d%%" the result is "%s" and "%5d". A null format gives an
    // empty list, the same as a text without conversions.
    std::vector<std::string> conversions;
    for (std::string_view text = format == nullptr ? "" : format; !text.empty();) {
        const std::size_t at = text.find('%');
        if (at == std::string_view::npos) break;
        // The search starts after the percent sign and stops at the first conversion letter or a
        // second percent sign; what lies between belongs to the conversion.
        const std::size_t end = text.find_first_of("diouxXcsp%", at + 1);
        if (end == std::string_view::npos) break;
        if (text[end] != '%') conversions.emplace_back(text.substr(at, end - at + 1));
        // Drops everything up to and including the end character. For "%%" this removes both
        // signs, so the second is not taken as the start of another conversion.
        text.remove_prefix(end + 1);
    }
    return conversions;
}

// What glibc's iconv makes of code page 437 bytes: an independent reading of the table.
std::string iconvFromCp437(const std::string& text)
{
    iconv_t convert = iconv_open("UTF-8", "CP437");
    // On failure iconv_open returns -1 cast to its handle type, not null. The text returned
    // instead makes the caller's comparison fail and shows the reason.
    if (convert == reinterpret_cast<iconv_t>(-1)) return "(no CP437 in iconv)";
    std::string in = text;
    // A code page 437 character takes at most three bytes in UTF-8, so four for each input byte
    // are enough.
    std::string out(text.size() * 4 + 4, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    iconv(convert, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(convert);
    // iconv lowers outLeft by what it writes. For "\x84" the buffer has 8 bytes, 2 are written,
    // outLeft is 6 and the result is cut to 2.
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Texts, EachLanguageHasEveryTextWithTheSameConversions)
{
    const Entries german = entriesOf(textsFor(Language::GERMAN));
    const Entries english = entriesOf(textsFor(Language::ENGLISH));
    // ASSERT rather than EXPECT, because the loop reads the English list at the German list's
    // indices.
    ASSERT_EQ(german.size(), english.size());
    for (std::size_t i = 0; i < german.size(); ++i) {
        const auto& [name, text] = german[i];
        // A text may be missing only in both languages at once. The comparison of conversions
        // would not notice, as null and a plain text both give an empty list.
        EXPECT_EQ(text == nullptr, english[i].second == nullptr) << name;
        EXPECT_EQ(conversionsOf(text), conversionsOf(english[i].second)) << name;
        if (english[i].second == nullptr) continue;
        for (const char c : std::string(english[i].second)) {
            // Where char is signed, a byte such as 0x84 is negative and would pass as less than
            // 0x80 without the cast.
            EXPECT_LT(static_cast<unsigned char>(c), 0x80) << name << ": " << english[i].second;
        }
    }
    // A code and not a text, so it is not among the entries and is compared on its own.
    EXPECT_EQ(textsFor(Language::GERMAN).converter.secondMessageCode,
              textsFor(Language::ENGLISH).converter.secondMessageCode);
}

TEST(Texts, LanguagesByName)
{
    // Case does not matter, but the whole name has to match: a prefix, a longer name or a trailing
    // blank gives nullopt.
    EXPECT_EQ(languageNamed("de"), Language::GERMAN);
    EXPECT_EQ(languageNamed("EN"), Language::ENGLISH);
    EXPECT_EQ(languageNamed("En"), Language::ENGLISH);
    for (const char* other : {"", "e", "eng", "en_US", "fr", "de "})
        EXPECT_EQ(languageNamed(other), std::nullopt) << other;
}

// Every byte of code page 437 as iconv reads it; runs that already are UTF-8 characters (a
// file name's) pass as they are, other bytes that look like UTF-8 do not.
TEST(ConsoleOutput, Cp437ToUtf8)
{
    // Strings of one byte cannot hold a UTF-8 character of several bytes, so each byte from 0x80
    // up has to go through the code page table.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(cp437ToUtf8(one), iconvFromCp437(one)) << byte;
    }
    // Only well-formed UTF-8 passes unchanged. In the rejected cases each byte is converted by
    // itself: the cut character E2 82 becomes a capital gamma (CE 93) and an e with acute (C3 A9).
    // The C1 control is well formed and is still read as two code page characters.
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"umlauts of the texts",
         "ge\x84ndert \x99"
         "ffne Schl\x81ssel gro\xE1",
         "ge\xC3\xA4ndert \xC3\x96"
         "ffne Schl\xC3\xBCssel gro\xC3\x9F"},
        {"a UTF-8 name", "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80", "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a C1 control character", "\xC2\x9B", "\xE2\x94\xAC\xC2\xA2"},
        {"an overlong form", "\xC1\xBF", "\xE2\x94\xB4\xE2\x94\x90"},
        {"a surrogate", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},
        {"a cut character", "\xE2\x82", "\xCE\x93\xC3\xA9"},
        {"control bytes stay", "\a\b\n\r", "\a\b\n\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(c.in), c.out) << c.what;
}

// A text formatted whole whether or not it fits the formatter's first buffer (511
// characters), and an empty one as empty.
TEST(ConsoleOutput, FormatTextOfAnyLength)
{
    // "|7" adds two characters, so 509 gives 511, which just fits the first buffer, and 510 gives
    // 512, the first length that does not.
    for (const std::size_t length : {0u, 1u, 509u, 510u, 5000u}) {
        const std::string field(length, 'x');
        EXPECT_EQ(formatText("%s|%d", field.c_str(), 7), field + "|7") << length;
    }
    // The loop's shortest result is "|7", so the empty result needs its own check.
    EXPECT_EQ(formatText("%s", ""), "");
}

// No text of either table holds a run that would pass as UTF-8: each is converted whole.
TEST(ConsoleOutput, EveryTextConvertsAsCodePage437)
{
    for (Language language : {Language::GERMAN, Language::ENGLISH}) {
        for (const auto& [name, text] : entriesOf(textsFor(language))) {
            if (text == nullptr) continue;
            // iconv converts byte by byte, whereas cp437ToUtf8 leaves UTF-8 characters alone. Two
            // neighbouring bytes such as C3 BC in a text would make the results differ.
            EXPECT_EQ(cp437ToUtf8(text), iconvFromCp437(text)) << name;
        }
    }
}

TEST(ConsoleOutput, ControlBytesOfNamesAreEscaped)
{
    // Bytes below 0x20 and 0x7F become a backslash, x and two uppercase hex digits, so a tab is
    // shown as \x09. Backslashes and bytes from 0x80 up stay as they are. The name that begins
    // with a zero byte is given its length of 6, since as a C string it would end at once.
    struct Case {
        std::string name;
        std::string shown;
    } cases[] = {
        {"91JD0011.igc", "91JD0011.igc"},
        {"a\x1b[2Kb", "a\\x1B[2Kb"},
        {std::string("\0\t\r\n\x1f\x7f", 6), "\\x00\\x09\\x0D\\x0A\\x1F\\x7F"},
        {"C:\\FL\xDC"
         "GE\\ \x84\xFF",
         "C:\\FL\xDC"
         "GE\\ \x84\xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeControlBytes(c.name), c.shown) << c.shown;
}

}  // namespace
