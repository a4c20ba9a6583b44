#pragma once
// The fatal messages of both programs by exit code in German, the programs' own language
// (texts.h holds them with every other text, in each language), and the status line of a
// signature check.
#include <cstdint>
#include <string>

#include "console.h"

const MessageTable& converterMessages();
const MessageTable& verifierMessages();

// "Status %d -> OK" or "Status %d -> Fehler!" (in the language of `texts`) and a line end.
std::string statusLineText(int16_t status, const Texts& texts);
