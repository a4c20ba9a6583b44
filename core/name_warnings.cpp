/*
 * Turns what the signed facts leave open about a file's name into warnings. Three independent
 * tests each add at most one, so the list holds none to three, in the order of the tests.
 */
#include "name_warnings.h"

#include <string>

#include "console_output.h"
#include "long_name.h"

namespace {

// The form of the name picks the comparison: the code with a whole year, the single letter
// otherwise.
bool isRecorderMaker(const FlightFileName& name)
{
    const std::string_view maker = name.maker;
    // The letter is one char without a terminator, hence the explicit length of 1.
    return name.wholeYear ? maker == RECORDER_MAKER_CODE : maker == std::string_view(&RECORDER_MAKER_LETTER, 1);
}

}  // namespace

std::vector<Warning> unsignedNameWarnings(const FlightFileName& name, const SignedFacts& facts,
                                          std::string_view fileName, Language language)
{
    const Texts& texts = textsFor(language);
    // Escaped once, as all three texts show this name.
    const std::string shownName = escapeControlBytes(fileName);
    std::vector<Warning> warnings;
    if (!isRecorderMaker(name)) {
        warnings.push_back({WarningCode::OTHER_MAKER, formatText(texts.otherMakerWarning, shownName.c_str(),
                                                                 escapeControlBytes(name.maker).c_str())});
    }
    if (!facts.dateSigned) {
        warnings.push_back({WarningCode::UNSIGNED_DATE, formatText(texts.unsignedDateWarning, shownName.c_str())});
    }
    if (!facts.task) {
        warnings.push_back(
            {WarningCode::UNSIGNED_FLIGHT_NUMBER, formatText(texts.unsignedFlightWarning, shownName.c_str())});
    }
    return warnings;
}
