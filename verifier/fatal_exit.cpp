/*
 * Supplies the verifier's German fatal messages to the shared fatalExitWith routine. An entry's
 * position in the table is its exit code, so entries must keep their places; codes 0 and 8 have no
 * message and hold a null pointer.
 */
#include "fatal_exit.h"

#include "console.h"

namespace {

// Code page 437: 0x81 = u umlaut, 0x84 = a umlaut, 0x94 = o umlaut.
constexpr MessageTable VERIFIER_MESSAGES = {
    nullptr,
    "Fehler! Nicht genug Hauptspeicher zur Verf\x81gung.\n",
    "Fehler! Unbekannte Kennung in Datei %s.\n",
    "Fehler! Aufruf: logverif <igcfilename>\n",
    "Fehler! Datei %s kann nicht ge\x94" "ffnet werden.\n",
    "Fehler! Ung\x81ltiger Dateiname %s.\n",
    "Fehler! Datei %s ist keine IGC-Datei.\n",
    "Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n",
    nullptr,
    "\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n",
    "\nACHTUNG! Die Flugaufgabe wurde ge\x84ndert!\n",
};

}  // namespace

void fatalExit(int code, std::string_view text, std::string_view detail)
{
    fatalExitWith(VERIFIER_MESSAGES, code, text, detail);
}

const MessageTable& verifierMessages() { return VERIFIER_MESSAGES; }
