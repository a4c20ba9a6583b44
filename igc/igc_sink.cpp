#include "igc_sink.h"

#include <algorithm>

namespace {

// The room a string lends at a time: enough for a few hundred fix lines, little to clear.
constexpr std::size_t STRING_ROOM = 8192;

}  // namespace

bool StringSink::writeLine(std::string_view bytes)
{
    text_.append(bytes);
    return true;
}

std::span<char> StringSink::lendRoom(std::size_t atLeast)
{
    lentFrom_ = text_.size();
    text_.resize(lentFrom_ + std::max(atLeast, STRING_ROOM));
    return std::span<char>(text_).subspan(lentFrom_);
}

void StringSink::keepRoom(std::size_t used) { text_.resize(lentFrom_ + std::min(used, text_.size() - lentFrom_)); }
