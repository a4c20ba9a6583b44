#pragma once
// What both programs say on the console: their fatal messages by exit code and the texts
// of the steps they share, each defined once. All text is code page 437: 0x81 u umlaut,
// 0x84 a umlaut, 0x94 o umlaut, 0x99 O umlaut, 0xE1 sharp s.
#include <cstdint>
#include <string>

#include "console.h"

const MessageTable& converterMessages();
const MessageTable& verifierMessages();

// The steps both programs print, in this order, for each signature check.
constexpr char DECRYPTING_TEXT[] = "Entschl\x81ssele Signatur: ";
constexpr char FLIGHT_UNCHANGED_TEXT[] = "\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\n";
constexpr char TASK_UNCHANGED_TEXT[] = "\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n\n";

// "Status %d -> OK" or "Status %d -> Fehler!" and a line end.
std::string statusLineText(int16_t status);

// What a program says about itself in its usage text.
struct UsageText {
    const char* description;  // the command lines and what the program does, code page 437
    const char* success;      // what exit code 0 means
    unsigned unusedCodes;     // bit n set: code n has a message but the program never ends with it
};
