#pragma once
// The converter's exit codes and its fatal message-and-exit routine.
#include <string_view>

#include "console.h"

constexpr int EXIT_OK = 0;
constexpr int EXIT_NO_MEMORY = 1;
constexpr int EXIT_UNKNOWN_TAG = 2;
constexpr int EXIT_USAGE = 3;
constexpr int EXIT_CANNOT_OPEN = 4;
constexpr int EXIT_BAD_NAME = 5;
constexpr int EXIT_NOT_DSF = 6;
constexpr int EXIT_CANNOT_DECRYPT = 7;
constexpr int EXIT_CANNOT_WRITE = 8;     // the IGC file cannot be created or written; text: its name
constexpr int EXIT_CHANGED = 9;
// 10 is the verifier's.
constexpr int EXIT_UNKNOWN_RECORD = 11;  // a flight record of unknown kind; text: the argument
constexpr int EXIT_TOO_LARGE = 12;       // a block beyond the 160000-byte buffer or a 160-byte area
constexpr int EXIT_OUTPUT_IS_INPUT = 13; // the argument's extension is .igc; text: the argument
constexpr int EXIT_TASK_NOT_TEXT = 14;   // a task text holds a control byte; text: the task file

[[noreturn]] void fatalExit(int code, std::string_view text = {});

// The messages by exit code, for the usage.
const MessageTable& converterMessages();
