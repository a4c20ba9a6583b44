#pragma once
// The lines readIgcLine gives for a source, as values to compare.
#include <string>
#include <vector>

#include "igc_line_reader.h"

struct ReadLine {
    std::string text;
    bool cut;
    bool lineEnd;
    bool loneCarriageReturn;
    bool operator==(const ReadLine&) const = default;
};

// Every line of `source`; `keep` turns each into what the test compares.
template <typename Keep>
std::vector<ReadLine> readLines(ByteSource& source, Keep keep)
{
    LineBuffer buffer;
    std::vector<ReadLine> lines;
    while (auto line = readIgcLine(buffer, source)) lines.push_back(keep(*line));
    return lines;
}

inline ReadLine asRead(const IgcLine& line)
{
    return {std::string(line.text), line.cut, line.lineEnd, line.loneCarriageReturn};
}
