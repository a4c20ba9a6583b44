#include "messages.h"

#include "exit_codes.h"

namespace {

constexpr const char* NO_MEMORY = "Fehler! Nicht genug Hauptspeicher zur Verf\x81gung.\n";
constexpr const char* UNKNOWN_TAG = "Fehler! Unbekannte Kennung in Datei %s.\n";
constexpr const char* CANNOT_OPEN = "Fehler! Datei %s kann nicht ge\x94" "ffnet werden.\n";
constexpr const char* BAD_NAME = "Fehler! Ung\x81ltiger Dateiname %s.\n";
constexpr const char* CANNOT_DECRYPT = "Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n";
constexpr const char* FLIGHT_CHANGED = "\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n";
constexpr const char* CANNOT_READ = "Fehler! Datei %s kann nicht gelesen werden.\n";
// Said only after a run that was complete otherwise: what it did and found still stands.
constexpr const char* CONSOLE_FAILED =
    "Fehler! Die Standardausgabe kann nicht geschrieben werden (der Lauf selbst ist vollst\x84ndig).\n";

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
    CANNOT_READ,
    CONSOLE_FAILED,
};

// Numbered like the converter's; code 8 has no message, code 10 is the verifier's own, and
// the converter's codes 11 to 14 are never the verifier's.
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
    nullptr,
    "Fehler! Datei %s ist zu gro\xE1 f\x81r eine IGC-Datei.\n",
    nullptr,
    nullptr,
    CANNOT_READ,
    CONSOLE_FAILED,
};

static_assert(EXIT_CONSOLE_FAILED < MESSAGE_CODES);

}  // namespace

const MessageTable& converterMessages() { return CONVERTER_MESSAGES; }
const MessageTable& verifierMessages() { return VERIFIER_MESSAGES; }

std::string statusLineText(int16_t status)
{
    return "Status " + std::to_string(status) + (status == 0 ? " -> OK\n" : " -> Fehler!\n");
}
