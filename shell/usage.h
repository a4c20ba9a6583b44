#pragma once
// The arguments that ask about a program instead of naming a file: "--help" and "-h"
// (the usage: what the program does, its argument, where the keys are read, the exit
// codes) and "--version" (the banner's first row). Neither is a flight file name of
// either form, so no file named on the command line can be mistaken for them.
#include <cstdint>

#include "console.h"
#include "messages.h"

enum class InfoOption : uint8_t { NONE, USAGE, VERSION };

// Which of them the command line is; only a single argument counts.
InfoOption infoOption(int argc, char** argv);


// The description, where the key file is sought, then each exit code with what it means:
// 0 as `success` says, every other code with its message as the console shows it, "%s"
// standing as "<Datei>". All on standard output.
void printUsage(const UsageText& text, const MessageTable& messages, const char* argv0);

// The banner's first row on a line of its own, on standard output.
void printVersion(const char* versionLine);
