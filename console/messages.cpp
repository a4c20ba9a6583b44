#include "messages.h"

#include <cstdio>

#include "console_output.h"
#include "exit_codes.h"

static_assert(EXIT_TASK_NOT_TEXT < MESSAGE_CODES);

const MessageTable& converterMessages() { return textsFor(Language::GERMAN).converter.messages; }
const MessageTable& verifierMessages() { return textsFor(Language::GERMAN).verifier.messages; }

void printStatusLine(int16_t status, const Texts& texts)
{
    consolePrintf(stdout, texts.statusLine, status, status == 0 ? texts.statusOk : texts.statusFailed);
}
