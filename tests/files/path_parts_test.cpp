/*
 * Checks splitting a path into drive, directory, name and extension, and swapping the extension,
 * with both backslashes and slashes; each split is joined again and must give back the same
 * string.
 */
#include "path_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathParts, SplitsAndJoinsLosslessly)
{
    // Only the last dot of the name starts the extension: a.b.c gives a.b and .c, while the dot in
    // ./v1.2/ stays in the directory.
    struct Case {
        const char* path;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\FLUG\\91JD0011.XYZ", "C:", "\\FLUG\\", "91JD0011", ".XYZ"},
        {"/home/pilot/91JD0011.dsf", "", "/home/pilot/", "91JD0011", ".dsf"},
        {"91JD0011", "", "", "91JD0011", ""},
        {"./v1.2/91JD0011", "", "./v1.2/", "91JD0011", ""},
        {"a.b.c", "", "", "a.b", ".c"},
        {"d:name", "d:", "", "name", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        PathParts parts = splitPath(c.path);
        EXPECT_EQ(parts.drive, c.drive) << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        EXPECT_EQ(joinPath(parts), c.path);
    }
}

TEST(PathParts, ReplacesTheExtensionOfPathsOfAnyLength)
{
    EXPECT_EQ(withExtension("C:\\FLUG\\91JD0011.XYZ", ".dfo"), "C:\\FLUG\\91JD0011.dfo");
    EXPECT_EQ(withExtension("C:\\FLUG\\91JD0011.XYZ", ".igc"), "C:\\FLUG\\91JD0011.igc");
    EXPECT_EQ(withExtension("/x.d/91JD0011", ".igc"), "/x.d/91JD0011.igc");
    // The result keeps all 4000 letters; just the last four characters, .dsf, give way to .igc.
    std::string deep(4000, 'a');
    deep += "/91JD0011.dsf";
    EXPECT_EQ(withExtension(deep, ".igc"), deep.substr(0, deep.size() - 4) + ".igc");
}

}  // namespace
