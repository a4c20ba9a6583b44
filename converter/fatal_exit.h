#pragma once
// The converter's exit codes and its fatal message-and-exit routine.
#include <string_view>

constexpr int EXIT_OK = 0;
constexpr int EXIT_NO_MEMORY = 1;
constexpr int EXIT_UNKNOWN_TAG = 2;
constexpr int EXIT_USAGE = 3;
constexpr int EXIT_CANNOT_OPEN = 4;
constexpr int EXIT_BAD_NAME = 5;
constexpr int EXIT_NOT_DSF = 6;
constexpr int EXIT_CANNOT_DECRYPT = 7;
constexpr int EXIT_NO_MESSAGE = 8;
constexpr int EXIT_CHANGED = 9;

[[noreturn]] void fatalExit(int code, std::string_view text = {});
