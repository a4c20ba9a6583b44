#pragma once
// The run of logtrans after its entry has checked the argument and derived the names:
// the task container's check, the flight container's check, then the IGC file. Every
// failure ends the process through fatalExit; the output file appears only after both
// checks have passed.
#include <string>

#include "file_names.h"
#include "texts.h"

// Returns EXIT_OK after a complete conversion; ends the process otherwise. The console
// text is in the language given.
int runConversion(const std::string& argument, const ConverterFileNames& names, Language language = Language::GERMAN);
