/*
 * Holds a pointer to the program's message table, not a copy, so the table must outlive every
 * later fatalExit.
 */
#include "fatal_exit.h"

namespace {

constexpr MessageTable NO_MESSAGES = {};
const MessageTable* programMessages = &NO_MESSAGES;

}  // namespace

void useFatalMessages(const MessageTable& messages) { programMessages = &messages; }

void fatalExit(int code, std::string_view text, std::string_view detail)
{
    fatalExitWith(*programMessages, code, text, detail);
}
