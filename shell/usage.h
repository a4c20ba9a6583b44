#pragma once
// What a program prints when asked about itself: the usage for "--help" and "-h" (what the
// program does, its arguments and options, where the keys are read, the exit codes) and
// the version for "--version" (the banner's first row).
#include <string>
#include <vector>

#include "texts.h"

// The description and options, where the key file is sought (`defaultPlaces`, after the
// file named with --keys or LOGTOOLS_KEYS), then each exit code with what it means: 0 as
// the program's usageSuccess says, every other code with its message as the console shows
// it, "%s" standing as the placeholder; a program's table holds a message only for a code
// it ends with. All on standard output.
void printUsage(const ProgramTexts& program, const Texts& texts, const std::vector<std::string>& defaultPlaces);

// The banner's first row on a line of its own, on standard output.
void printVersion(const char* versionLine);
