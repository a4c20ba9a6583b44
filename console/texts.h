#pragma once
// Every text that logtrans and logverif print, as data: one table per language, one entry
// per text, looked up with the language of the run. German is the programs' own language;
// its entries are the bytes the programs have always printed. All entries are code page
// 437 (0x81 u umlaut, 0x84 a umlaut, 0x94 o umlaut, 0x99 O umlaut, 0xE1 sharp s); the
// console converts them where it writes UTF-8 (console_output.h).
//
// Formats keep the printf conventions; where an entry has a "%s" for a file name, the
// caller hands the name through escapeControlBytes (console_output.h) first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class Language : uint8_t { GERMAN = 0, ENGLISH = 1 };

// "de" or "en", in either case; nothing for any other text.
std::optional<Language> languageNamed(std::string_view name);

// Messages by exit code; nullptr where a code has no message.
constexpr int MESSAGE_CODES = 21;
using MessageTable = const char* const[MESSAGE_CODES];

// What one program says about itself and its fatal messages.
struct ProgramTexts {
    const char* versionLine;       // the banner's first row, also what --version prints
    const char* titleLine;         // the banner's second row; nullptr for none
    const char* usageDescription;  // --help: the command lines and what the program does
    const char* usageSuccess;      // --help: what exit code 0 means
    const char* usageHint;         // the line after the usage error: where to read more
    const char* nameHint;          // the line after a refused name: what a name looks like
    // The run over several files: the counts of files, passed (of those, with a warning),
    // failed and not done ("%u" each).
    const char* summaryLine;
    MessageTable messages;  // "%s": the file the message is about
    // A second message of a code (logtrans ends a failed task check with code 9 too), for
    // --help; 0 and nullptr for none.
    int secondMessageCode;
    const char* secondMessage;
};

constexpr std::size_t MONTHS = 13;  // index 0 is no month
constexpr std::size_t KEY_LINE_REASONS = 5;
constexpr std::size_t SWITCH_STAMPS = 3;
constexpr std::size_t NAMED_TASK_SLOTS = 8;  // the slots before the first turn point

// logtrans: why the IGC file it is about to write cannot hold the signed values, or cannot
// be checked by logverif (convertibility.h). Each a line without its line end.
struct ConvertibilityTexts {
    // A value wider than its column: the value's name, the value, the columns. A record's
    // value follows recordPrefix ("%zu": the record's number from 1), the day's and month's
    // follow flightDatePrefix.
    const char* tooWide;
    const char* recordPrefix;
    const char* flightDatePrefix;
    const char* hour;
    const char* minute;
    const char* second;
    const char* latitudeDegrees;
    const char* pressureAltitude;
    const char* gpsAltitude;
    const char* switchStamps[SWITCH_STAMPS];
    const char* serialNumber;
    const char* day;
    const char* month;
    const char* unknownSwitchState;  // after recordPrefix; "%u": the state

    // The flight data that logverif cannot check.
    const char* wideKey;                // the key's bits, the bits carried
    const char* wideExponent;           // the bits carried, twice
    const char* wideFlightSignature;    // the bits carried, twice
    const char* otherGpsDatum;          // the datum, the one written
    const char* yearOutOfReach;         // the year, the year logverif reads
    const char* otherRecordSize;        // the size, the container version, the size of its form
    const char* eonInOlderForm;         // after recordPrefix
    const char* switchBytesNotWritten;  // after recordPrefix; the first and last byte

    // A task of another flight; taskLeftOut follows it when another code ends the run.
    const char* taskOfAnotherKey;
    const char* taskOfAnotherSerial;  // the task's serial number, the flight's ("%ld")
    const char* taskOfAnotherDay;     // the task's day, month, year, the flight's
    const char* taskLeftOut;

    // The task that logverif cannot check.
    const char* wideTaskSignature;  // the bits carried, twice
    const char* olderFlightForm;
    const char* noTaskBlock;
    const char* severalTaskBlocks;  // "%u": the blocks
    const char* olderTaskLayout;
    const char* fillByteNotZero;  // "%zu": the byte
    const char* otherSignedBytes;
    // A slot that does not come back: slotPrefix ("%s": the slot's name), then why.
    const char* slotPrefix;
    const char* slotNames[NAMED_TASK_SLOTS];  // pilot to start point
    const char* turnPointSlot;                // "%d": the turn point's number from 1
    const char* finishSlot;
    const char* slotUnterminated;
    const char* slotZeroInText;
    const char* slotNotInHLine;
    const char* slotVacantBeforeTurnPoint;
    const char* slotCharacter21;
    const char* slotCoordinates;
    const char* slotName;
};

struct Texts {
    ProgramTexts converter;
    ProgramTexts verifier;

    // The steps of a signature check, the same in both programs.
    const char* decrypting;
    const char* statusLine;  // "%d": the status, "%s": statusOk or statusFailed
    const char* statusOk;
    const char* statusFailed;
    const char* flightUnchanged;
    const char* taskUnchanged;
    const char* taskChanged;  // logtrans ends a failed task check with it (code 9)
    const char* ok;
    const char* explanationLine;  // "%s": the name explanation

    // The name explanation: day, month name, year, maker, serial number, flight of the day.
    const char* nameExplanation;
    const char* monthNames[MONTHS];

    // logtrans
    const char* openingTask;  // "%s": the task file
    const char* taskNotOpened;
    const char* headerError;
    const char* unknownTaskTag;  // "%d": the tag
    const char* openingFlight;   // "%s": the argument
    const char* allocating;
    const char* reading;    // "%s": the file; also logverif's
    const char* digesting;  // "%d": the number of records
    const char* converting;
    const char* wideKeyWarning;  // the key's bits, the IGC file, the bits that travel

    // logverif
    const char* opening;  // "%s": the file
    const char* readingTask;
    const char* renamedWarning;  // the file, then what differs (renamed* joined by ", ")
    const char* renamedDate;     // day, month, year
    const char* renamedSerial;   // "%s": the number
    const char* renamedFlight;   // "%s": the number
    // What a passing file's name says that no signature covers; the file, then for
    // otherMaker the maker the name gives.
    const char* otherMakerWarning;
    const char* unsignedDateWarning;    // a flight of the older form, which does not sign its date
    const char* unsignedFlightWarning;  // a flight without task, which does not sign its flight of the day
    const char* differentLine;          // the line number, the line written there
    const char* missingLine;
    const char* extraLine;
    const char* loneCarriageReturn;
    const char* noLineEnd;

    // Causes of a failed check, a line after its message; "%s": the file.
    const char* noSignature;
    const char* noTaskSignature;  // logverif: a file with a task but without its signature
    const char* noKey;
    const char* noSignatureNorKey;

    // The key file.
    const char* keyFileUnreadable;  // "%s": the file
    const char* keyFileTooLarge;    // "%s": the file, longer than KEY_FILE_MAX_BYTES
    const char* noKeyFile;          // "%s": the places looked at, joined by placesSeparator
    const char* noValidKey;         // "%s": the file
    const char* keyLineWarning;     // the file, the line number, one of keyLineReasons
    // Exponent missing, modulus not hexadecimal, exponent not hexadecimal, modulus too
    // long, exponent too long.
    const char* keyLineReasons[KEY_LINE_REASONS];
    const char* placesSeparator;

    // --help of both programs: after the program's description the options, then where
    // the key file is sought, then the exit codes.
    const char* usageOptions;
    const char* usageKeyFiles;  // where the key file is sought; the places follow
    const char* usageKeyPlace;  // "%s": one place
    const char* usageExitCodes;
    const char* usagePlaceholder;  // a message's "%s" as --help shows it

    ConvertibilityTexts convertibility;
};

const Texts& textsFor(Language language);
