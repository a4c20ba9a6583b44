#pragma once
// What logtrans says about itself: the banner's rows (the first is also the version) and
// the usage. Code page 437: 0x81 = u umlaut.
#include "messages.h"

constexpr const char* CONVERTER_VERSION_LINE = "LOGTRANS v1.9 Deutsche Version";
constexpr const char* CONVERTER_TITLE_LINE = "DSF->IGC-Datei-Konverter";

constexpr UsageText CONVERTER_USAGE = {
    "Aufruf: logtrans <dsffilename>\n"
    "        logtrans --help | -h | --version\n"
    "\n"
    "Pr\x81" "ft die Signaturen der Flugaufgabe neben <dsffilename> (gleicher Name,\n"
    "Endung .dfo) und der Flugdaten <dsffilename> und schreibt die Flugdaten danach\n"
    "als IGC-Datei daneben (gleicher Name, Endung .igc).\n"
    "<dsffilename> muss einen kurzen IGC-Dateinamen haben, z.B. 91JD0011.dsf (Jahr,\n"
    "Monat, Tag, Hersteller, Seriennummer, Flug des Tages).\n"
    "--help, -h: dieser Text. --version: die Version.\n",
    "Die Flugdaten wurden konvertiert.",
    0,
};
