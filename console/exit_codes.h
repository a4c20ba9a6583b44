#pragma once
// The exit codes of both programs: one numbering, each code's meaning the same in both.
// A program that never ends with a code keeps its number free. A run over several files
// ends with the code of the first file that did not pass (shell/many_files.h).

constexpr int EXIT_OK = 0;
constexpr int EXIT_NO_MEMORY = 1;             // logtrans: the flight record buffer
constexpr int EXIT_UNKNOWN_TAG = 2;           // logtrans: a container tag; logverif: a line's first character
constexpr int EXIT_USAGE = 3;                 // no file argument, or an option amiss
constexpr int EXIT_CANNOT_OPEN = 4;           // text: the argument
constexpr int EXIT_BAD_NAME = 5;              // not an IGC file name; text: the argument
constexpr int EXIT_WRONG_FORMAT = 6;          // logtrans: not a DSF container; text: the argument
constexpr int EXIT_CANNOT_DECRYPT = 7;        // a key not trusted, or a signature that does not decrypt
constexpr int EXIT_CANNOT_WRITE = 8;          // logtrans: the IGC file; text: its name
constexpr int EXIT_FLIGHT_CHANGED = 9;        // logtrans: the flight data or the task declaration
constexpr int EXIT_TASK_CHANGED = 10;         // logverif only
constexpr int EXIT_UNKNOWN_RECORD_KIND = 11;  // logtrans: a flight record of unknown kind; text: the argument
constexpr int EXIT_TOO_LARGE = 12;            // logtrans: a block beyond its area; text: the container
constexpr int EXIT_OUTPUT_IS_INPUT = 13;      // logtrans: the argument ends in .igc; text: the argument
constexpr int EXIT_TASK_NOT_TEXT = 14;        // logtrans: a task text holds a control byte; text: the task file
constexpr int EXIT_CANNOT_READ = 15;          // a read of an input failed (not its end); text: the file
constexpr int EXIT_CONSOLE_FAILED = 16;       // the run was complete, but standard output could not be written
// logtrans, decided once both checks passed (convertibility.h):
constexpr int EXIT_NOT_IN_COLUMNS = 17;        // a value wider than its IGC column, nothing written; text: the argument
constexpr int EXIT_FLIGHT_NOT_CHECKABLE = 18;  // written, logverif cannot check the flight; text: the IGC file
constexpr int EXIT_TASK_NOT_CHECKABLE = 19;    // written with the task, logverif cannot check it; text: the IGC file
constexpr int EXIT_TASK_OF_ANOTHER_FLIGHT =
    20;  // the task is not this flight's, written without it; text: the IGC file

// The codes logtrans ends with after it wrote the IGC file.
constexpr bool conversionWroteFile(int code)
{
    return code == EXIT_OK || code == EXIT_FLIGHT_NOT_CHECKABLE || code == EXIT_TASK_NOT_CHECKABLE ||
           code == EXIT_TASK_OF_ANOTHER_FLIGHT;
}
