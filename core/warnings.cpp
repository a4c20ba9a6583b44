#include "warnings.h"

std::string_view warningCodeName(WarningCode code)
{
    switch (code) {
    case WarningCode::RENAMED_FILE: return "renamed_file";
    }
    return "unknown";
}
