// The name explanation for the JavaScript side of the WebAssembly module: the text that
// logverif prints before it reads a file, also when the run ends before that line.
#include "short_name.h"

namespace {

char explanation[SHORT_NAME_TEXT_SIZE];

}  // namespace

// The explanation of `name` (code page 437, NUL-terminated), or nullptr when it is not
// an IGC short file name.
extern "C" const char* logverifNameExplanation(const char* name)
{
    explanation[0] = '\0';
    return decodeShortName(name, explanation) == SHORT_NAME_OK ? explanation : nullptr;
}
