#pragma once
// What logverif says about itself: the banner's row (also the version) and the usage.
// Code page 437: 0x81 = u umlaut, 0x84 = a umlaut.
#include "messages.h"

constexpr const char* VERIFIER_VERSION_LINE = "LOGVERIF v1.9 Deutsche Version";

constexpr UsageText VERIFIER_USAGE = {
    "Aufruf: logverif <igcfilename>\n"
    "        logverif --help | -h | --version\n"
    "\n"
    "Pr\x81" "ft die Signaturen einer von logtrans geschriebenen IGC-Datei: ob die\n"
    "Flugdaten und die Flugaufgabe unver\x84ndert sind.\n"
    "<igcfilename> muss einen IGC-Dateinamen haben, kurz wie 91JD0011.igc oder lang\n"
    "wie 2019-01-19-DRV-00001-01.igc (Datum, Hersteller, Seriennummer, Flug des\n"
    "Tages).\n"
    "--help, -h: dieser Text. --version: die Version.\n",
    "Die Flugdaten (und die Flugaufgabe) wurden nicht ge\x84ndert.",
    // Numbered like the converter's, never raised here.
    1u << 6,
};
