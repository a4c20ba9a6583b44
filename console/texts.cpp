/*
 * Holds the console texts of the two programs, once in German and once in English, and picks a set
 * by language. Both namespaces define the same names: short messages first, then CONVERTER,
 * VERIFIER and CONVERTIBILITY, which TEXTS joins into one object, so those must stand above it. A
 * caller can turn a name into a Language with languageNamed, then takes a constant reference from
 * textsFor and reads its fields. Many fields are printf formats, so the two sets must agree in the
 * number, order and types of their arguments; only the words may differ.
 */
#include "texts.h"

#include "exit_codes.h"

namespace {

// ---- German: the programs' own texts -------------------------------------------------

namespace german {

// The messages that have a name of their own serve both CONVERTER and VERIFIER, so new words here
// change what both programs print. This one has no "%s": fatalMessageText writes it unchanged, and
// a text passed along with the code does not appear.
constexpr const char* NO_MEMORY = "Fehler! Nicht genug Hauptspeicher zur Verf\x81gung.\n";
// The "%s" takes the text passed along with the code. A fatal message can have one such place at
// most, since fatalMessageText replaces the first and would print a second as it stands.
constexpr const char* UNKNOWN_TAG = "Fehler! Unbekannte Kennung in Datei %s.\n";
// Cut in two after \x94 because a hexadecimal escape takes in every hexadecimal digit that
// follows. In one piece, "\x94ffnet" would begin with the escape \x94ff, which does not fit a
// char. "\x81gung" needs no cut, since g is not such a digit. The other German texts are cut for
// the same reason where a letter from a to f follows an escape; the compiler joins the pieces
// again.
constexpr const char* CANNOT_OPEN =
    "Fehler! Datei %s kann nicht ge\x94"
    "ffnet werden.\n";
// The escapes are code page 437 bytes: 0x81 becomes U+00FC in UTF-8, 0x84 U+00E4, 0x94 U+00F6,
// 0x99 U+00D6 and 0xE1 U+00DF. A new German text must use them too: an umlaut typed as UTF-8 would
// pass cp437ToUtf8 unchanged, but show as two wrong characters wherever the bytes go out as code
// page 437.
constexpr const char* BAD_NAME = "Fehler! Ung\x81ltiger Dateiname %s.\n";
// Belongs to code 7, which covers a key that is not trusted as well as a signature that does not
// decrypt, so this message alone does not tell the two apart.
constexpr const char* CANNOT_DECRYPT = "Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n";
// Opens with a line feed, so the warning starts on a new line even if a progress text has left the
// current one open. On a fatal exit the BEL from fatalMessageText comes before that line feed.
constexpr const char* FLIGHT_CHANGED = "\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n";
// Used in three places: as VERIFIER's message for code 10, as CONVERTER's second message and as
// TEXTS.taskChanged. The last of these can be written without the BEL of a fatal exit, so none
// belongs in the text.
constexpr const char* TASK_CHANGED = "\nACHTUNG! Die Flugaufgabe wurde ge\x84ndert!\n";
// Code 15, a failed read of an input; a file that cannot be opened has code 4 and CANNOT_OPEN.
constexpr const char* CANNOT_READ = "Fehler! Datei %s kann nicht gelesen werden.\n";
// The fatal message functions write to standard error, so this can still be seen when standard
// output is the stream that failed. The words in brackets tell the user that the work itself was
// finished.
constexpr const char* CONSOLE_FAILED =
    "Fehler! Die Standardausgabe kann nicht geschrieben werden (der Lauf selbst ist vollst\x84ndig).\n";

// An entry's position in .messages is its exit code, so nullptr holds the place of a code without
// a message. Without the one at 10, the text about an unknown record kind would answer for code 10
// instead of 11, and those after it would shift too. Code 9 stands for changed flight data or a
// changed task; the table has the words for the flight, .secondMessage those for the task. The
// fields must follow the order in which ProgramTexts declares them, as C++ demands of named
// initializers.
constexpr ProgramTexts CONVERTER = {
    .versionLine = "LOGTRANS v1.9 Deutsche Version",
    .titleLine = "DSF->IGC-Datei-Konverter",
    .usageDescription =
        "Aufruf: logtrans [--lang=de|en] [--keys DATEI] <dsffilename>...\n"
        "        logtrans --help | -h | --version\n"
        "\n"
        "Pr\x81"
        "ft die Signaturen der Flugaufgabe neben <dsffilename> (gleicher Name,\n"
        "Endung .dfo) und der Flugdaten <dsffilename> und schreibt die Flugdaten danach\n"
        "als IGC-Datei daneben (gleicher Name, Endung .igc).\n"
        "<dsffilename> muss einen kurzen IGC-Dateinamen haben, z.B. 91JD0011.dsf (Jahr,\n"
        "Monat, Tag, Hersteller, Seriennummer, Flug des Tages).\n"
        "Mehrere Dateien werden nacheinander konvertiert, danach folgt eine\n"
        "Zusammenfassung; der R\x81"
        "ckgabewert ist dann der der ersten Datei, die nicht\n"
        "konvertiert wurde (0, wenn alle konvertiert wurden).\n",
    .usageSuccess = "Die Flugdaten wurden konvertiert.",
    .usageHint = "Hilfe: logtrans --help",
    .nameHint = "Erwartet: ein kurzer IGC-Dateiname wie 91JD0011.dsf (ein langer nur bei logverif).",
    .summaryLine = "Dateien: %u, konvertiert: %u (mit Warnung: %u), ge\x84ndert: %u, Fehler: %u",
    .messages =
        {
            nullptr,
            NO_MEMORY,
            UNKNOWN_TAG,
            "Fehler! Aufruf: logtrans <dsffilename>\n",
            CANNOT_OPEN,
            BAD_NAME,
            "Fehler! Datei %s ist keine DSF-Datei.\n",
            CANNOT_DECRYPT,
            "Fehler! Datei %s kann nicht geschrieben werden.\n",
            FLIGHT_CHANGED,
            nullptr,
            "Fehler! Unbekannte Datensatzart in Datei %s.\n",
            "Fehler! Datei %s enth\x84lt zu gro\xE1"
            "e Datenbl\x94"
            "cke.\n",
            "Fehler! Die Ausgabedatei w\x81rde die Flugdaten %s \x81"
            "berschreiben.\n",
            "Fehler! Ein Text der Aufgabe in Datei %s enth\x84lt ein Steuerzeichen.\n",
            CANNOT_READ,
            CONSOLE_FAILED,
            "Fehler! Ein Wert in Datei %s passt nicht in seine Spalte der IGC-Datei.\n",
            "Achtung! Die IGC-Datei %s ist geschrieben, logverif kann ihre Flugdaten aber nicht pr\x81"
            "fen.\n",
            "Achtung! Die IGC-Datei %s ist geschrieben, logverif kann ihre Flugaufgabe aber nicht pr\x81"
            "fen.\n",
            "Achtung! Die Flugaufgabe geh\x94rt nicht zu diesem Flug; die IGC-Datei %s ist ohne sie geschrieben.\n",
        },
    .secondMessageCode = EXIT_FLIGHT_CHANGED,
    .secondMessage = TASK_CHANGED,
};

// Numbered like the converter's; codes 6, 8, 11, 13 and 14 have no message, code 10 is the
// verifier's own.
constexpr ProgramTexts VERIFIER = {
    .versionLine = "LOGVERIF v1.9 Deutsche Version",
    .titleLine = nullptr,
    .usageDescription =
        "Aufruf: logverif [--lang=de|en] [--keys DATEI] [--json | --csv | -q]\n"
        "                 <igcfilename>...\n"
        "        logverif --help | -h | --version\n"
        "\n"
        "Pr\x81"
        "ft die Signaturen von IGC-Dateien, die logtrans geschrieben hat: ob die\n"
        "Flugdaten und die Flugaufgabe unver\x84ndert sind.\n"
        "<igcfilename> muss einen IGC-Dateinamen haben, kurz wie 91JD0011.igc oder lang\n"
        "wie 2019-01-19-DRV-00001-01.igc (Datum, Hersteller, Seriennummer, Flug des\n"
        "Tages).\n"
        "Mehrere Dateien werden nacheinander gepr\x81"
        "ft, danach folgt eine Zusammenfassung;\n"
        "der R\x81"
        "ckgabewert ist dann der der ersten Datei, die nicht bestanden hat (0,\n"
        "wenn alle bestanden haben).\n"
        "--json: je Datei ein JSON-Objekt in einer Zeile (UTF-8). --csv: eine CSV-Tabelle\n"
        "mit Kopfzeile (UTF-8). -q, --quiet: je Datei eine Zeile mit dem Ergebnis.\n",
    .usageSuccess = "Die Flugdaten (und die Flugaufgabe) wurden nicht ge\x84ndert.",
    .usageHint = "Hilfe: logverif --help",
    .nameHint = "Erwartet: kurz wie 91JD0011.igc oder lang wie 2019-01-19-DRV-00001-01.igc.",
    .summaryLine =
        "Dateien: %u, unver\x84ndert: %u (mit Warnung: %u), ge\x84ndert: %u, nicht pr\x81"
        "fbar: %u",
    .messages =
        {
            nullptr,
            NO_MEMORY,
            UNKNOWN_TAG,
            "Fehler! Aufruf: logverif <igcfilename>\n",
            CANNOT_OPEN,
            BAD_NAME,
            nullptr,
            CANNOT_DECRYPT,
            nullptr,
            FLIGHT_CHANGED,
            TASK_CHANGED,
            nullptr,
            "Fehler! Datei %s ist zu gro\xE1 f\x81r eine IGC-Datei.\n",
            nullptr,
            nullptr,
            CANNOT_READ,
            CONSOLE_FAILED,
        },
    .secondMessageCode = 0,
    .secondMessage = nullptr,
};

// Whole sentences and pieces of sentences. The prefixes end in a colon and a blank, so a reason
// can follow directly; reasons such as .slotUnterminated start in lower case for that, and
// .taskLeftOut starts with a blank to follow a finished sentence. .tooWide takes a name, a long
// and an int: "Stunde", 100 and 2 give "Stunde = 100 passt nicht in 2 Spalten." These texts have
// no line end, so whoever prints them must add it. Positions count in .switchStamps and
// .slotNames, so their order must be the same in English.
constexpr ConvertibilityTexts CONVERTIBILITY = {
    .tooWide = "%s = %ld passt nicht in %d Spalten.",
    .recordPrefix = "Datensatz %zu: ",
    .flightDatePrefix = "Flugdatum: ",
    .hour = "Stunde",
    .minute = "Minute",
    .second = "Sekunde",
    .latitudeDegrees = "Breitengrad",
    .pressureAltitude = "Druckh\x94he",
    .gpsAltitude = "GPS-H\x94he",
    .switchStamps = {"Stempel 1", "Stempel 2", "Stempel 3"},
    .serialNumber = "Seriennummer",
    .day = "Tag",
    .month = "Monat",
    .unknownSwitchState = "ein Schaltdatensatz mit dem Zustand %u, weder ein (1) noch aus (0).",

    .wideKey = "Der Schl\x81ssel hat %u Bit, die IGC-Datei tr\x84gt nur seine ersten %u Bit.",
    .wideExponent =
        "Der Exponent des Schl\x81ssels hat mehr als %u Bit, die IGC-Datei tr\x84gt nur seine ersten %u Bit.",
    .wideFlightSignature =
        "Die Signatur der Flugdaten hat mehr als %u Bit, die IGC-Datei tr\x84gt nur ihre ersten %u Bit.",
    .otherGpsDatum = "Das GPS-Datum der Flugdaten ist %u, die IGC-Datei nennt immer %u (WGS-84).",
    .yearOutOfReach = "Das Flugdatum hat das Jahr %u; die IGC-Datei tr\x84gt es zweistellig, logverif liest %u.",
    .otherRecordSize =
        "Die Datens\x84tze sind %u Byte lang, die IGC-Datei der Version %u tr\x84gt %zu Byte je Datensatz.",
    .eonInOlderForm = "das EON-Kennzeichen tragen die B-Zeilen der \x84lteren Form nicht.",
    .switchBytesNotWritten = "Byte %zu bis %u des Schaltdatensatzes stehen in keiner Zeile und sind nicht 0.",

    .taskOfAnotherKey = "Die Flugaufgabe ist mit einem anderen Schl\x81ssel signiert als die Flugdaten.",
    .taskOfAnotherSerial = "Die Flugaufgabe ist f\x81r die SN %ld, die Flugdaten sind von der SN %ld.",
    .taskOfAnotherDay = "Die Flugaufgabe ist f\x81r den %02u.%02u.%04u, die Flugdaten sind vom %02u.%02u.%04u.",
    .taskLeftOut = " Sie ist nicht in der IGC-Datei.",

    .wideTaskSignature =
        "Die Signatur der Flugaufgabe hat mehr als %u Bit, die IGC-Datei tr\x84gt nur ihre ersten %u Bit.",
    .olderFlightForm =
        "Die Flugdaten haben die \x84ltere Form (Version bis 256): ihre IGC-Datei tr\x84gt die Texte der "
        "Flugaufgabe nicht.",
    .noTaskBlock = "Die Datei der Flugaufgabe h\x84lt keinen Aufgabenblock.",
    .severalTaskBlocks =
        "Die Datei der Flugaufgabe h\x84lt %u Aufgabenbl\x94"
        "cke; signiert sind alle, die IGC-Datei tr\x84gt h\x94"
        "chstens einen.",
    .olderTaskLayout =
        "Die Flugaufgabe hat die \x84ltere Form von 408 Byte; signiert ist diese, die IGC-Datei tr\x84gt die "
        "Form von 956 Byte.",
    .fillByteNotZero = "Byte %zu der Flugaufgabe ist nicht 0.",
    .otherSignedBytes =
        "Die Signatur der Flugaufgabe gilt f\x81r andere Bytes als die, die logverif aus der IGC-Datei liest.",
    .slotPrefix = "Feld \"%s\" der Flugaufgabe: ",
    .slotNames = {"Pilot", "Flugzeugtyp", "Wettbewerbsklasse", "Kennzeichen", "Aufgabenart", "Startort", "Startart",
                  "Abflugpunkt"},
    .turnPointSlot = "Wendepunkt %d",
    .finishSlot = "Zielpunkt",
    .slotUnterminated = "es endet nicht mit einem Nullbyte.",
    .slotZeroInText = "ein Nullbyte steht mitten im Text.",
    .slotNotInHLine = "die H-Zeile tr\x84gt es nicht so, wie es signiert ist.",
    .slotVacantBeforeTurnPoint =
        "es ist frei, ein sp\x84terer Wendepunkt nicht; die C-Zeilen f\x81hren die Wendepunkte ohne L\x81"
        "cke.",
    .slotCharacter21 = "Zeichen 21 zwischen Name und Breite ist kein Leerzeichen.",
    .slotCoordinates =
        "die Koordinaten kommen aus der C-Zeile nicht so zur\x81"
        "ck, wie sie signiert sind.",
    .slotName =
        "der Name kommt aus der C-Zeile nicht so zur\x81"
        "ck, wie er signiert ist.",
};

// Progress texts such as .reading end in a colon and a blank and leave the line open for a result
// such as .ok, which closes it. Line ends differ from field to field: the warnings about the key
// file have one, while .renamedWarning, .differentLine and .noSignature have none and leave it to
// the caller. The first of .monthNames is a filler that makes a month's number its index, so 3
// gives March. .statusOk and .statusFailed are the two words that statusLineText puts into
// .statusLine.
constexpr Texts TEXTS = {
    .converter = CONVERTER,
    .verifier = VERIFIER,

    .decrypting = "Entschl\x81ssele Signatur: ",
    .statusLine = "Status %d -> %s\n",
    .statusOk = "OK",
    .statusFailed = "Fehler!",
    .flightUnchanged = "\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\n",
    .taskUnchanged = "\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n\n",
    .taskChanged = TASK_CHANGED,
    .ok = "OK\n",
    .explanationLine = "\n\"%s\"\n\n",

    .nameExplanation = "Datum: %02d. %s %s, Herst.: %s, SN: %lld, Flug-Nr.: %d",
    .monthNames = {"", "Januar", "Februar", "M\x84rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
                   "November", "Dezember"},

    .openingTask =
        "\x99"
        "ffne Aufgabe %s: ",
    .taskNotOpened = "Failed\n",
    .headerError = "Headerfehler\n",
    .unknownTaskTag = "Kennbytefehler %d\n",
    .openingFlight =
        "\x99"
        "ffne Flugdaten %s: ",
    .allocating = "Alloziere Speicher: ",
    .reading = "Lese %s: ",
    .digesting = "Erzeuge %d Flugdaten-Signatur-Daten: ",
    .converting = "Konvertierung der Flugdaten: ",
    .wideKeyWarning =
        "Warnung: Der Schl\x81ssel hat %u Bit, die IGC-Datei %s tr\x84gt nur seine ersten %u Bit"
        " und kann von logverif nicht gepr\x81"
        "ft werden.\n",

    .opening =
        "\x99"
        "ffne %s: ",
    .readingTask = "Lese Aufgabe: OK\n",
    .renamedWarning =
        "Warnung: Der Dateiname %s passt nicht zu den signierten Daten (%s) - wurde die Datei "
        "umbenannt oder vertauscht?",
    .renamedDate = "Datum %02u.%02u.%04u",
    .renamedSerial = "SN %s",
    .renamedFlight = "Flug-Nr. %s",
    .otherMakerWarning =
        "Warnung: Der Dateiname %s nennt einen anderen Hersteller (%s) als den des Rekorders (D, DRV)"
        " - der Hersteller im Namen ist nicht signiert.",
    .unsignedDateWarning =
        "Warnung: Das Datum im Dateinamen %s ist nicht signiert (Flugdaten der \x84lteren Form)"
        " und wurde nicht gepr\x81"
        "ft.",
    .unsignedFlightWarning =
        "Warnung: Die Flug-Nr. im Dateinamen %s ist nicht signiert (Flug ohne Aufgabe)"
        " und wurde nicht gepr\x81"
        "ft.",
    .differentLine = "Zeile %u weicht ab, erwartet: %.*s",
    .missingLine = "Die Datei endet vor Zeile %u, erwartet: %.*s",
    .extraLine = "Zeile %u: erwartet war das Dateiende.",
    .loneCarriageReturn =
        "Zeile %u enth\x84lt einen Wagenr\x81"
        "cklauf ohne Zeilenvorschub.",
    .noLineEnd = "Zeile %u endet ohne Zeilenvorschub.",

    .noSignature = "Die Datei %s enth\x84lt keine Signatur.",
    .noTaskSignature = "Die Datei %s enth\x84lt keine Signatur der Flugaufgabe.",
    .noKey = "Die Datei %s enth\x84lt keinen Schl\x81ssel.",
    .noSignatureNorKey = "Die Datei %s enth\x84lt weder Signatur noch Schl\x81ssel.",

    .keyFileUnreadable = "Warnung: %s kann nicht gelesen werden - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n",
    .keyFileTooLarge =
        "Warnung: %s ist gr\x94\xE1"
        "er als 4 MiB - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n",
    .noKeyFile =
        "Warnung: keine Schl\x81sseldatei gefunden (gesucht: %s) - kein Schl\x81ssel gilt als "
        "vertrauensw\x81rdig.\n",
    .noValidKey =
        "Warnung: %s enth\x84lt keinen g\x81ltigen Schl\x81ssel - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n",
    .keyLineWarning = "Warnung: %s, Zeile %lu: %s - die Zeile wird ignoriert.\n",
    .keyLineReasons = {"Exponent fehlt", "Modulus ist keine Hexadezimalzahl", "Exponent ist keine Hexadezimalzahl",
                       "Modulus ist l\x84nger als 1280 Bit", "Exponent ist l\x84nger als 1280 Bit"},
    .placesSeparator = ", dann ",

    .usageOptions =
        "--help, -h: dieser Text. --version: die Version.\n"
        "--lang=en oder LOGTOOLS_LANG=en: alle Texte auf Englisch (--lang=de: Deutsch).\n"
        "--keys DATEI oder LOGTOOLS_KEYS=DATEI: die Schl\x81sseldatei (siehe unten).\n"
        "LOGTOOLS_ENCODING=utf-8 oder cp437: die Zeichen der Ausgabe; ohne: UTF-8 auf\n"
        "einem UTF-8-Terminal, sonst Codepage 437 (in Dateien und Pipes).\n",
    .usageKeyFiles = "Schl\x81sseldatei: --keys DATEI, sonst LOGTOOLS_KEYS, sonst die erste vorhandene von:\n",
    .usageKeyPlace = "  %s\n",
    .usageExitCodes =
        "R\x81"
        "ckgabewerte:\n",
    .usagePlaceholder = "<Datei>",

    .convertibility = CONVERTIBILITY,
};

}  // namespace german

// ---- English -------------------------------------------------------------------------

namespace english {

// Inside this namespace the plain name NO_MEMORY means this constant, so the tables below get the
// English words without a prefix. The English texts consist of ASCII alone, so they are the same
// bytes in code page 437 and in UTF-8, and cp437ToUtf8 leaves them as they are.
constexpr const char* NO_MEMORY = "Error! Not enough main memory available.\n";
constexpr const char* UNKNOWN_TAG = "Error! Unknown tag in file %s.\n";
// Keeps the one "%s" of the German text. If it were dropped, the message would still be printed,
// but without the file's name and without any error.
constexpr const char* CANNOT_OPEN = "Error! File %s cannot be opened.\n";
constexpr const char* BAD_NAME = "Error! Invalid file name %s.\n";
constexpr const char* CANNOT_DECRYPT = "Error! The signature cannot be decrypted.\n";
// The line feed at the start belongs to the layout, as in German, and must survive a change of
// words.
constexpr const char* FLIGHT_CHANGED = "\nWARNING! The flight data have been changed!\n";
// Must be the English text in all three places that use it, .secondMessage, code 10 and
// .taskChanged, which the shared constant ensures.
constexpr const char* TASK_CHANGED = "\nWARNING! The task has been changed!\n";
constexpr const char* CANNOT_READ = "Error! File %s cannot be read.\n";
constexpr const char* CONSOLE_FAILED = "Error! Standard output cannot be written (the run itself is complete).\n";

// Must match the German table place by place: text at 1 to 9 and 11 to 20, nullptr at 0 and 10.
// The compiler accepts entries in the wrong order, as they all have the same type, and the error
// would show in one language only. .summaryLine takes five unsigned counts in the German order:
// files, converted, those of them with warnings, changed, errors. A translation that swaps two of
// them would print right numbers beside wrong words.
constexpr ProgramTexts CONVERTER = {
    .versionLine = "LOGTRANS v1.9 English Version",
    .titleLine = "DSF->IGC file converter",
    .usageDescription =
        "Usage: logtrans [--lang=de|en] [--keys FILE] <dsffilename>...\n"
        "       logtrans --help | -h | --version\n"
        "\n"
        "Checks the signatures of the task beside <dsffilename> (same name, extension\n"
        ".dfo) and of the flight data <dsffilename>, then writes the flight data beside\n"
        "it as an IGC file (same name, extension .igc).\n"
        "<dsffilename> must have a short IGC file name, e.g. 91JD0011.dsf (year, month,\n"
        "day, manufacturer, serial number, flight of the day).\n"
        "Several files are converted one after the other, then a summary follows; the\n"
        "exit code is then that of the first file that was not converted (0 when all\n"
        "were).\n",
    .usageSuccess = "The flight data were converted.",
    .usageHint = "Help: logtrans --help",
    .nameHint = "Expected: a short IGC file name such as 91JD0011.dsf (a long one only in logverif).",
    .summaryLine = "Files: %u, converted: %u (with warnings: %u), changed: %u, errors: %u",
    .messages =
        {
            nullptr,
            NO_MEMORY,
            UNKNOWN_TAG,
            "Error! Usage: logtrans <dsffilename>\n",
            CANNOT_OPEN,
            BAD_NAME,
            "Error! File %s is not a DSF file.\n",
            CANNOT_DECRYPT,
            "Error! File %s cannot be written.\n",
            FLIGHT_CHANGED,
            nullptr,
            "Error! Unknown record kind in file %s.\n",
            "Error! File %s holds blocks that are too large.\n",
            "Error! The output file would overwrite the flight data %s.\n",
            "Error! A text of the task in file %s holds a control character.\n",
            CANNOT_READ,
            CONSOLE_FAILED,
            "Error! A value in file %s does not fit its column of the IGC file.\n",
            "Warning! The IGC file %s is written, but logverif cannot check its flight data.\n",
            "Warning! The IGC file %s is written, but logverif cannot check its task.\n",
            "Warning! The task does not belong to this flight; the IGC file %s is written without it.\n",
        },
    .secondMessageCode = EXIT_FLIGHT_CHANGED,
    .secondMessage = TASK_CHANGED,
};

// The list ends at code 16, though the table reaches at least to code 20, as the static_assert in
// messages.cpp demands. C++ fills the rest with null pointers, so for codes 17 to 20, as for the
// nullptr entries, fatalMessageText gives just the BEL. Code 12 has its own words here: it is
// about the whole file, in the converter about blocks in it. .titleLine is null, so code that
// prints it must test it first. .secondMessageCode 0 is EXIT_OK, which has no fatal message, and
// so stands for no second message.
constexpr ProgramTexts VERIFIER = {
    .versionLine = "LOGVERIF v1.9 English Version",
    .titleLine = nullptr,
    .usageDescription =
        "Usage: logverif [--lang=de|en] [--keys FILE] [--json | --csv | -q]\n"
        "                <igcfilename>...\n"
        "       logverif --help | -h | --version\n"
        "\n"
        "Checks the signatures of IGC files written by logtrans: whether the flight\n"
        "data and the task are unchanged.\n"
        "<igcfilename> must have an IGC file name, short as in 91JD0011.igc or long as\n"
        "in 2019-01-19-DRV-00001-01.igc (date, manufacturer, serial number, flight of\n"
        "the day).\n"
        "Several files are checked one after the other, then a summary follows; the\n"
        "exit code is then that of the first file that did not pass (0 when all\n"
        "passed).\n"
        "--json: one JSON object a line per file (UTF-8). --csv: a CSV table with a\n"
        "header row (UTF-8). -q, --quiet: one line with the verdict per file.\n",
    .usageSuccess = "The flight data (and the task) were not changed.",
    .usageHint = "Help: logverif --help",
    .nameHint = "Expected: short as in 91JD0011.igc or long as in 2019-01-19-DRV-00001-01.igc.",
    .summaryLine = "Files: %u, passed: %u (with warnings: %u), failed: %u, not checked: %u",
    .messages =
        {
            nullptr,
            NO_MEMORY,
            UNKNOWN_TAG,
            "Error! Usage: logverif <igcfilename>\n",
            CANNOT_OPEN,
            BAD_NAME,
            nullptr,
            CANNOT_DECRYPT,
            nullptr,
            FLIGHT_CHANGED,
            TASK_CHANGED,
            nullptr,
            "Error! File %s is too large for an IGC file.\n",
            nullptr,
            nullptr,
            CANNOT_READ,
            CONSOLE_FAILED,
        },
    .secondMessageCode = 0,
    .secondMessage = nullptr,
};

// The argument types are part of each text: %zu needs a size_t, %u an unsigned int, %ld a long.
// .switchBytesNotWritten mixes the first two in one sentence, and .otherRecordSize has them in the
// opposite order. As the format is chosen at run time, the compiler cannot check the arguments
// against it, and a wrong type is undefined behaviour. .slotPrefix takes the name of a field,
// which may itself need formatting first: .turnPointSlot with 2 gives "turn point 2", and the
// prefix then reads: Field "turn point 2" of the task.
constexpr ConvertibilityTexts CONVERTIBILITY = {
    .tooWide = "%s = %ld does not fit in %d columns.",
    .recordPrefix = "Record %zu: ",
    .flightDatePrefix = "Flight date: ",
    .hour = "hour",
    .minute = "minute",
    .second = "second",
    .latitudeDegrees = "latitude degrees",
    .pressureAltitude = "pressure altitude",
    .gpsAltitude = "GPS altitude",
    .switchStamps = {"stamp 1", "stamp 2", "stamp 3"},
    .serialNumber = "Serial number",
    .day = "day",
    .month = "month",
    .unknownSwitchState = "a switch record with the state %u, neither on (1) nor off (0).",

    .wideKey = "The key has %u bits, the IGC file carries only its first %u bits.",
    .wideExponent = "The key's exponent has more than %u bits, the IGC file carries only its first %u bits.",
    .wideFlightSignature =
        "The signature of the flight data has more than %u bits, the IGC file carries only its first %u bits.",
    .otherGpsDatum = "The GPS datum of the flight data is %u, the IGC file always names %u (WGS-84).",
    .yearOutOfReach = "The flight date has the year %u; the IGC file carries it in two digits, logverif reads %u.",
    .otherRecordSize = "The records are %u bytes long, the IGC file of version %u carries %zu bytes a record.",
    .eonInOlderForm = "the B lines of the older form do not carry the EON flag.",
    .switchBytesNotWritten = "bytes %zu to %u of the switch record stand in no line and are not 0.",

    .taskOfAnotherKey = "The task is signed with another key than the flight data.",
    .taskOfAnotherSerial = "The task is for SN %ld, the flight data are from SN %ld.",
    .taskOfAnotherDay = "The task is for %02u.%02u.%04u, the flight data are from %02u.%02u.%04u.",
    .taskLeftOut = " It is not in the IGC file.",

    .wideTaskSignature =
        "The signature of the task has more than %u bits, the IGC file carries only its first %u bits.",
    .olderFlightForm =
        "The flight data have the older form (version up to 256): their IGC file does not carry the texts "
        "of the task.",
    .noTaskBlock = "The task file holds no task block.",
    .severalTaskBlocks = "The task file holds %u task blocks; all are signed, the IGC file carries one at most.",
    .olderTaskLayout =
        "The task has the older form of 408 bytes; that form is signed, the IGC file carries the form of "
        "956 bytes.",
    .fillByteNotZero = "Byte %zu of the task is not 0.",
    .otherSignedBytes = "The signature of the task holds for other bytes than those logverif reads from the IGC file.",
    .slotPrefix = "Field \"%s\" of the task: ",
    .slotNames = {"pilot", "glider type", "competition class", "glider ID", "task type", "takeoff", "launch type",
                  "start point"},
    .turnPointSlot = "turn point %d",
    .finishSlot = "finish point",
    .slotUnterminated = "it does not end with a zero byte.",
    .slotZeroInText = "a zero byte stands inside the text.",
    .slotNotInHLine = "the H line does not carry it as it is signed.",
    .slotVacantBeforeTurnPoint =
        "it is vacant, a later turn point is not; the C lines list the turn points without a gap.",
    .slotCharacter21 = "character 21 between the name and the latitude is not a blank.",
    .slotCoordinates = "the coordinates do not come back from the C line as they are signed.",
    .slotName = "the name does not come back from the C line as it is signed.",
};

constexpr Texts TEXTS = {
    .converter = CONVERTER,
    .verifier = VERIFIER,

    .decrypting = "Decrypting signature: ",
    .statusLine = "Status %d -> %s\n",
    .statusOk = "OK",
    .statusFailed = "Error!",
    .flightUnchanged = "\nOK! The flight data have not been changed!\n\n",
    .taskUnchanged = "\nOK! The task has not been changed!\n\n",
    .taskChanged = TASK_CHANGED,
    .ok = "OK\n",
    .explanationLine = "\n\"%s\"\n\n",

    .nameExplanation = "Date: %02d %s %s, Maker: %s, SN: %lld, Flight no.: %d",
    .monthNames = {"", "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
                   "November", "December"},

    .openingTask = "Opening task %s: ",
    .taskNotOpened = "Failed\n",
    .headerError = "Header error\n",
    .unknownTaskTag = "Unknown tag %d\n",
    .openingFlight = "Opening flight data %s: ",
    .allocating = "Allocating memory: ",
    .reading = "Reading %s: ",
    .digesting = "Digesting %d flight records for the signature: ",
    .converting = "Converting the flight data: ",
    .wideKeyWarning =
        "Warning: The key has %u bits, the IGC file %s carries only its first %u bits"
        " and cannot be checked by logverif.\n",

    .opening = "Opening %s: ",
    .readingTask = "Reading task: OK\n",
    .renamedWarning =
        "Warning: The file name %s does not match the signed data (%s) - was the file renamed or swapped?",
    .renamedDate = "date %02u.%02u.%04u",
    .renamedSerial = "SN %s",
    .renamedFlight = "flight no. %s",
    .otherMakerWarning =
        "Warning: The file name %s names another maker (%s) than the recorder's (D, DRV)"
        " - the maker in the name is not signed.",
    .unsignedDateWarning =
        "Warning: The date in the file name %s is not signed (flight data of the older form)"
        " and was not checked.",
    .unsignedFlightWarning =
        "Warning: The flight no. in the file name %s is not signed (a flight without task)"
        " and was not checked.",
    .differentLine = "Line %u differs, expected: %.*s",
    .missingLine = "The file ends before line %u, expected: %.*s",
    .extraLine = "Line %u: the end of the file was expected.",
    .loneCarriageReturn = "Line %u holds a carriage return without a line feed.",
    .noLineEnd = "Line %u ends without a line feed.",

    .noSignature = "The file %s holds no signature.",
    .noTaskSignature = "The file %s holds no signature of the task.",
    .noKey = "The file %s holds no key.",
    .noSignatureNorKey = "The file %s holds neither a signature nor a key.",

    .keyFileUnreadable = "Warning: %s cannot be read - no key is trusted.\n",
    .keyFileTooLarge = "Warning: %s is larger than 4 MiB - no key is trusted.\n",
    .noKeyFile = "Warning: no key file found (looked for: %s) - no key is trusted.\n",
    .noValidKey = "Warning: %s holds no valid key - no key is trusted.\n",
    .keyLineWarning = "Warning: %s, line %lu: %s - the line is ignored.\n",
    .keyLineReasons = {"exponent missing", "modulus is not a hexadecimal number",
                       "exponent is not a hexadecimal number", "modulus is longer than 1280 bits",
                       "exponent is longer than 1280 bits"},
    .placesSeparator = ", then ",

    .usageOptions =
        "--help, -h: this text. --version: the version.\n"
        "--lang=en or LOGTOOLS_LANG=en: every text in English (--lang=de: German).\n"
        "--keys FILE or LOGTOOLS_KEYS=FILE: the key file (see below).\n"
        "LOGTOOLS_ENCODING=utf-8 or cp437: the characters of the output; without it:\n"
        "UTF-8 on a UTF-8 terminal, else code page 437 (in files and pipes).\n",
    .usageKeyFiles = "Key file: --keys FILE, else LOGTOOLS_KEYS, else the first that exists of:\n",
    .usageKeyPlace = "  %s\n",
    .usageExitCodes = "Exit codes:\n",
    .usagePlaceholder = "<file>",

    .convertibility = CONVERTIBILITY,
};

}  // namespace english

// Changes ASCII letters alone and does not depend on the locale: 'D' is 68 - 65 + 97 = 100, which
// is 'd'. Digits, signs and bytes from 0x80 up come back unchanged, also where char is signed and
// such bytes are negative.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares without regard to case, but lowers only the first text; the second must be in lower
// case already. "DE" against "de" is true, "de" against "DE" is false.
bool sameLetters(std::string_view text, std::string_view lowerCase)
{
    // The loop indexes both texts by the length of the first, so equal lengths are a precondition
    // for it. This also makes it a comparison of whole names: "deu" does not match "de".
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != lowerCase[i]) return false;
    }
    return true;
}

}  // namespace

// Accepts the two-letter names in either case, so "EN" and "En" work like "en". Longer forms such
// as "english" or "en_US" fail on their length, and so does an empty name.
std::optional<Language> languageNamed(std::string_view name)
{
    if (sameLetters(name, "de")) return Language::GERMAN;
    if (sameLetters(name, "en")) return Language::ENGLISH;
    // An unknown name gives no language rather than German, so that the caller can tell a wrong
    // name from a choice and decide itself whether to report it or fall back.
    return std::nullopt;
}

// A value other than ENGLISH gets the German texts, so a third Language would compile and speak
// German until it has a branch here. Both TEXTS are constants with static storage, built at
// compile time: the reference stays valid for the whole run, and even code that runs before main
// can use it.
const Texts& textsFor(Language language) { return language == Language::ENGLISH ? english::TEXTS : german::TEXTS; }
