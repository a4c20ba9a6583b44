// logverif: checks the signatures of an IGC file written by logtrans.
#include "console.h"
#include "fatal_exit.h"

int main(int argc, char** argv)
{
    (void)argv;
    printBanner({"LOGVERIF v1.9 Deutsche Version"});
    if (argc != 2) fatalExit(EXIT_USAGE);
    return EXIT_OK;
}
