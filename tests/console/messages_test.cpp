// The fatal messages of both programs, each against its text as written down here, and
// how a fatal exit writes one: BEL, then the message with the argument in place of "%s".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exit_codes.h"
#include "messages.h"

namespace {

// Every message as the console shows it, byte for byte (code page 437); empty where a
// code has none.
const std::vector<std::string> CONVERTER_TEXTS = {
    "",
    "Fehler! Nicht genug Hauptspeicher zur Verf\x81gung.\n",
    "Fehler! Unbekannte Kennung in Datei %s.\n",
    "Fehler! Aufruf: logtrans <dsffilename>\n",
    "Fehler! Datei %s kann nicht ge\x94"
    "ffnet werden.\n",
    "Fehler! Ung\x81ltiger Dateiname %s.\n",
    "Fehler! Datei %s ist keine DSF-Datei.\n",
    "Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n",
    "Fehler! Datei %s kann nicht geschrieben werden.\n",
    "\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n",
    "",
    "Fehler! Unbekannte Datensatzart in Datei %s.\n",
    "Fehler! Datei %s enth\x84lt zu gro\xE1"
    "e Datenbl\x94"
    "cke.\n",
    "Fehler! Die Ausgabedatei w\x81rde die Flugdaten %s \x81"
    "berschreiben.\n",
    "Fehler! Ein Text der Aufgabe in Datei %s enth\x84lt ein Steuerzeichen.\n",
    "Fehler! Datei %s kann nicht gelesen werden.\n",
    "Fehler! Die Standardausgabe kann nicht geschrieben werden (der Lauf selbst ist vollst\x84ndig).\n",
    "Fehler! Ein Wert in Datei %s passt nicht in seine Spalte der IGC-Datei.\n",
    "Achtung! Die IGC-Datei %s ist geschrieben, logverif kann ihre Flugdaten aber nicht pr\x81"
    "fen.\n",
    "Achtung! Die IGC-Datei %s ist geschrieben, logverif kann ihre Flugaufgabe aber nicht pr\x81"
    "fen.\n",
    "Achtung! Die Flugaufgabe geh\x94rt nicht zu diesem Flug; die IGC-Datei %s ist ohne sie geschrieben.\n",
};

// The position is the exit code, so a text must stand at its own index, with "" holding the place
// of a code that has none. The list ends at index 16; expectTexts takes later codes as having no
// message. A literal is split after an escape such as \x94 when the next letter is a hex digit,
// because "\x94ff" would be read as one longer escape.
const std::vector<std::string> VERIFIER_TEXTS = {
    "",
    "Fehler! Nicht genug Hauptspeicher zur Verf\x81gung.\n",
    "Fehler! Unbekannte Kennung in Datei %s.\n",
    "Fehler! Aufruf: logverif <igcfilename>\n",
    "Fehler! Datei %s kann nicht ge\x94"
    "ffnet werden.\n",
    "Fehler! Ung\x81ltiger Dateiname %s.\n",
    "",
    "Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n",
    "",
    "\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n",
    "\nACHTUNG! Die Flugaufgabe wurde ge\x84ndert!\n",
    "",
    "Fehler! Datei %s ist zu gro\xE1 f\x81r eine IGC-Datei.\n",
    "",
    "",
    "Fehler! Datei %s kann nicht gelesen werden.\n",
    "Fehler! Die Standardausgabe kann nicht geschrieben werden (der Lauf selbst ist vollst\x84ndig).\n",
};

// Compares a program's whole table with its list; the program name and code in the failure output
// tell which entry differs.
void expectTexts(const MessageTable& table, const std::vector<std::string>& texts, const char* program)
{
    // The loop runs to MESSAGE_CODES, not to the end of the list, so a message the table has
    // beyond the list fails too. For the verifier's list of 17 entries, code 17 is expected to be
    // empty.
    for (int code = 0; code < MESSAGE_CODES; ++code) {
        const std::string text = code < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(code)] : "";
        // Null becomes "" first, since a std::string must not be compared with a null pointer. A
        // null entry and an empty one therefore both match "".
        EXPECT_EQ(table[code] == nullptr ? "" : table[code], text) << program << " code " << code;
    }
}

TEST(Messages, EachCodeOfEachProgramHasItsText)
{
    expectTexts(converterMessages(), CONVERTER_TEXTS, "logtrans");
    expectTexts(verifierMessages(), VERIFIER_TEXTS, "logverif");
}

TEST(Messages, AFatalExitWritesBelThenTheMessageWithItsText)
{
    EXPECT_EQ(fatalMessageText(verifierMessages(), EXIT_BAD_NAME, "x.igc"),
              "\aFehler! Ung\x81ltiger Dateiname x.igc.\n");
    // This message has no "%s", so the argument is dropped.
    EXPECT_EQ(fatalMessageText(verifierMessages(), EXIT_USAGE, "ignored"),
              "\aFehler! Aufruf: logverif <igcfilename>\n");
    // An argument that is itself "%s" appears as it stands: the inserted text is neither searched
    // again nor used as a format.
    EXPECT_EQ(fatalMessageText(converterMessages(), EXIT_CANNOT_WRITE, "%s"),
              "\aFehler! Datei %s kann nicht geschrieben werden.\n");
    EXPECT_EQ(fatalMessageText(verifierMessages(), EXIT_CANNOT_WRITE, "x"), "\a");  // no message
    // MESSAGE_CODES is the first index past the table and -1 lies before it; both must give the
    // bare BEL without the table being read there.
    EXPECT_EQ(fatalMessageText(verifierMessages(), MESSAGE_CODES, "x"), "\a");
    EXPECT_EQ(fatalMessageText(verifierMessages(), -1, "x"), "\a");
}

}  // namespace
