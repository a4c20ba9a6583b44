/*
 * Cuts lines off the front of the text and copies the kept ones.
 */
#include "igc_text.h"

std::vector<std::string> significantLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Without a LF the last line keeps its CR as text.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with('L')) continue;
        lines.emplace_back(line);
    }
    return lines;
}
