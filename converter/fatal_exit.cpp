/*
 * Holds the converter's German messages and passes them to the shared exit routine. A message's
 * index is its exit code, so the order must match the constants, and codes without a message keep
 * a nullptr. Some literals are split because a hex escape takes in following hex digits: unsplit,
 * \x94 would swallow the "ff" of "ffnet".
 */
#include "fatal_exit.h"

#include "console.h"

namespace {

// Code page 437: 0x81 = u umlaut, 0x84 = a umlaut, 0x94 = o umlaut, 0xE1 = sharp s.
constexpr MessageTable CONVERTER_MESSAGES = {
    nullptr,
    "Fehler! Nicht genug Hauptspeicher zur Verf\x81gung.\n",
    "Fehler! Unbekannte Kennung in Datei %s.\n",
    "Fehler! Aufruf: logtrans <dsffilename>\n",
    "Fehler! Datei %s kann nicht ge\x94" "ffnet werden.\n",
    "Fehler! Ung\x81ltiger Dateiname %s.\n",
    "Fehler! Datei %s ist keine DSF-Datei.\n",
    "Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n",
    "Fehler! Datei %s kann nicht geschrieben werden.\n",
    "\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n",
    nullptr,
    "Fehler! Unbekannte Datensatzart in Datei %s.\n",
    "Fehler! Datei %s enth\x84lt zu gro\xE1" "e Datenbl\x94" "cke.\n",
    "Fehler! Die Ausgabedatei w\x81rde die Flugdaten %s \x81" "berschreiben.\n",
    "Fehler! Ein Text der Aufgabe in Datei %s enth\x84lt ein Steuerzeichen.\n",
};

}  // namespace

void fatalExit(int code, std::string_view text) { fatalExitWith(CONVERTER_MESSAGES, code, text); }

const MessageTable& converterMessages() { return CONVERTER_MESSAGES; }
