#include "messages.h"

#include <cstdio>

#include "exit_codes.h"

namespace {

constexpr const char* NO_MEMORY = "Fehler! Nicht genug Hauptspeicher zur Verf\x81gung.\n";
constexpr const char* UNKNOWN_TAG = "Fehler! Unbekannte Kennung in Datei %s.\n";
constexpr const char* CANNOT_OPEN = "Fehler! Datei %s kann nicht ge\x94" "ffnet werden.\n";
constexpr const char* BAD_NAME = "Fehler! Ung\x81ltiger Dateiname %s.\n";
constexpr const char* CANNOT_DECRYPT = "Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n";
constexpr const char* FLIGHT_CHANGED = "\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n";

constexpr MessageTable CONVERTER_MESSAGES = {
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
    "Fehler! Datei %s enth\x84lt zu gro\xE1" "e Datenbl\x94" "cke.\n",
    "Fehler! Die Ausgabedatei w\x81rde die Flugdaten %s \x81" "berschreiben.\n",
    "Fehler! Ein Text der Aufgabe in Datei %s enth\x84lt ein Steuerzeichen.\n",
    "Fehler! Ein Wert in Datei %s passt nicht in seine Spalte der IGC-Datei.\n",
    "Achtung! Die IGC-Datei %s ist geschrieben, logverif kann ihre Flugdaten aber nicht pr\x81" "fen.\n",
    "Achtung! Die IGC-Datei %s ist geschrieben, logverif kann ihre Flugaufgabe aber nicht pr\x81" "fen.\n",
    "Achtung! Die Flugaufgabe geh\x94rt nicht zu diesem Flug; die IGC-Datei %s ist ohne sie geschrieben.\n",
};

// Numbered like the converter's; code 8 has no message, code 10 is the verifier's own.
constexpr MessageTable VERIFIER_MESSAGES = {
    nullptr,
    NO_MEMORY,
    UNKNOWN_TAG,
    "Fehler! Aufruf: logverif <igcfilename>\n",
    CANNOT_OPEN,
    BAD_NAME,
    "Fehler! Datei %s ist keine IGC-Datei.\n",
    CANNOT_DECRYPT,
    nullptr,
    FLIGHT_CHANGED,
    "\nACHTUNG! Die Flugaufgabe wurde ge\x84ndert!\n",
};

static_assert(EXIT_TASK_OF_ANOTHER_FLIGHT < MESSAGE_CODES);

}  // namespace

const MessageTable& converterMessages() { return CONVERTER_MESSAGES; }
const MessageTable& verifierMessages() { return VERIFIER_MESSAGES; }

void printStatusLine(int16_t status) { std::printf("Status %d -> %s\n", status, status == 0 ? "OK" : "Fehler!"); }
