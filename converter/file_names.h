#pragma once
// The names the converter derives from its argument: the task container beside the
// flight container (".dfo") and the IGC output (".igc"), same drive, folder and name.
#include <string>
#include <string_view>
#include <vector>

struct ConverterFileNames {
    std::string taskFile;
    std::string outputFile;
};

ConverterFileNames deriveFileNames(std::string_view flightFile);

// The names under which the task container `taskFile` (as derived) is sought, in order. A
// memory card's FAT file system hands names over in upper case ("91JD0011.DFO"), which a
// case-sensitive file system tells apart from the derived name: first the derived name,
// then the same name with the extension in upper case, then in the mixed forms. Where
// file names do not differ by case (Windows) only the derived name.
std::vector<std::string> taskFileCandidates(const std::string& taskFile);
