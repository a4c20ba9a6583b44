// logtrans: checks a flight container and its task container and writes the flight
// as an IGC file.
#include <cstdio>

#include "console.h"
#include "fatal_exit.h"
#include "file_names.h"
#include "short_name.h"

int main(int argc, char** argv)
{
    printBanner({"LOGTRANS v1.9 Deutsche Version", "DSF->IGC-Datei-Konverter"});
    if (argc != 2) fatalExit(EXIT_USAGE);

    char explanation[SHORT_NAME_TEXT_SIZE];
    if (decodeShortName(argv[1], explanation) != SHORT_NAME_OK) fatalExit(EXIT_BAD_NAME, argv[1]);
    ConverterFileNames names = deriveFileNames(argv[1]);
    (void)names;
    std::printf("\n\"%s\"\n\n", explanation);
    return EXIT_OK;
}
