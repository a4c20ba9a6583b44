#pragma once
// The one message-and-exit routine of both programs. Each program names its messages once
// at the start of its run; every fatal condition then ends through fatalExit.
#include <string_view>

#include "console.h"
#include "exit_codes.h"

void useFatalMessages(const MessageTable& messages);

// BEL, the code's message (its "%s" replaced by `text`) and, when given, `detail` as a line
// of its own on standard error; then the process ends with the code.
[[noreturn]] void fatalExit(int code, std::string_view text = {}, std::string_view detail = {});
