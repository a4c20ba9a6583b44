#pragma once
// The verifier's exit codes and its fatal message-and-exit routine. The numbering is
// the converter's; code 10 is the verifier's own.
#include <string_view>

#include "console.h"

constexpr int EXIT_OK = 0;
constexpr int EXIT_NO_MEMORY = 1;
constexpr int EXIT_UNKNOWN_RECORD = 2;
constexpr int EXIT_USAGE = 3;
constexpr int EXIT_CANNOT_OPEN = 4;
constexpr int EXIT_BAD_NAME = 5;
constexpr int EXIT_NOT_IGC = 6;
constexpr int EXIT_CANNOT_DECRYPT = 7;
constexpr int EXIT_NO_MESSAGE = 8;
constexpr int EXIT_FLIGHT_CHANGED = 9;
constexpr int EXIT_TASK_CHANGED = 10;

// `detail`, when given, follows the message as a line of its own: the line of the file
// that differs from the written one.
[[noreturn]] void fatalExit(int code, std::string_view text = {}, std::string_view detail = {});

// The messages by exit code, for the usage.
const MessageTable& verifierMessages();
