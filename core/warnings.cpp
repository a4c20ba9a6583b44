#include "warnings.h"

std::string_view warningCodeName(WarningCode code)
{
    switch (code) {
    case WarningCode::WIDE_KEY: return "wide_key";
    case WarningCode::RENAMED_FILE: return "renamed_file";
    }
    return "unknown";
}
