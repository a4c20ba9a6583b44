#pragma once
// The names the converter derives from its argument: the task container beside the
// flight container (".dfo") and the IGC output (".igc"), same drive, folder and name.
#include <string>
#include <string_view>

struct ConverterFileNames {
    std::string taskFile;
    std::string outputFile;
};

ConverterFileNames deriveFileNames(std::string_view flightFile);
