/*
 * Maps warning codes to string literals, so the returned views never dangle; a value outside the
 * enumerators gives "unknown".
 */
#include "warnings.h"

std::string_view warningCodeName(WarningCode code)
{
    switch (code) {
        case WarningCode::RENAMED_FILE: return "renamed_file";
        case WarningCode::OTHER_MAKER: return "other_maker";
        case WarningCode::UNSIGNED_DATE: return "unsigned_date";
        case WarningCode::UNSIGNED_FLIGHT_NUMBER: return "unsigned_flight_number";
    }
    return "unknown";
}
