#include "file_names.h"

#include "path_parts.h"

ConverterFileNames deriveFileNames(std::string_view flightFile)
{
    return {withExtension(flightFile, ".dfo"), withExtension(flightFile, ".igc")};
}
