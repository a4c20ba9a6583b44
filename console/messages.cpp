/*
 * Hands out the German message tables and formats the status line, where only a status of 0 reads
 * as OK.
 */
#include "messages.h"

#include "console_output.h"
#include "exit_codes.h"

// The highest exit code must index the tables.
static_assert(EXIT_TASK_OF_ANOTHER_FLIGHT < MESSAGE_CODES);

const MessageTable& converterMessages() { return textsFor(Language::GERMAN).converter.messages; }
const MessageTable& verifierMessages() { return textsFor(Language::GERMAN).verifier.messages; }

std::string statusLineText(int16_t status, const Texts& texts)
{
    return formatText(texts.statusLine, status, status == 0 ? texts.statusOk : texts.statusFailed);
}
