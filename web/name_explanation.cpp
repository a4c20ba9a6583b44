// The name explanation for the JavaScript side of the WebAssembly module: the text that
// logverif prints before it reads a file, also when the run ends before that line.
#include "long_name.h"

namespace {

char explanation[FILE_NAME_TEXT_SIZE];

}  // namespace

// The explanation of `name` (code page 437, NUL-terminated), or nullptr when it is an IGC
// file name of neither form.
extern "C" const char* logverifNameExplanation(const char* name)
{
    explanation[0] = '\0';
    return decodeFlightFileName(name, explanation) == NameResult::OK ? explanation : nullptr;
}
