/*
 * Builds file names by replacing a path's extension; the first entry of the extension table is the
 * derived form and must stay first.
 */
#include "file_names.h"

#include "path_parts.h"

namespace {

// The task container's extension as derived, then its other case forms.
constexpr const char* TASK_EXTENSIONS[] = {".dfo", ".DFO", ".Dfo", ".dFo", ".dfO", ".DFo", ".DfO", ".dFO"};

}  // namespace

ConverterFileNames deriveFileNames(std::string_view flightFile)
{
    return {withExtension(flightFile, TASK_EXTENSIONS[0]), withExtension(flightFile, ".igc")};
}

std::vector<std::string> taskFileCandidates(const std::string& taskFile)
{
#ifdef _WIN32
    return {taskFile};
#else
    std::vector<std::string> names;
    // Three letters in two cases give eight names, in table order.
    for (const char* extension : TASK_EXTENSIONS) names.push_back(withExtension(taskFile, extension));
    return names;
#endif
}
