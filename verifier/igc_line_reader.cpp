#include "igc_line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// True when `bytes` holds a carriage return before its last byte.
bool carriageReturnBeforeLast(std::span<const uint8_t> bytes)
{
    return bytes.size() > 1 && std::memchr(bytes.data(), '\r', bytes.size() - 1) != nullptr;
}

}  // namespace

namespace {

// The line's text without the carriage return of its line end, and what it says of it.
IgcLine finishedLine(std::string_view text, std::size_t length, bool lineEnd, bool loneCarriageReturn)
{
    IgcLine line;
    line.lineEnd = lineEnd;
    line.loneCarriageReturn = loneCarriageReturn;
    line.cut = length > LINE_KEEP_LENGTH;
    line.text = text.substr(0, LINE_KEEP_LENGTH);
    return line;
}

}  // namespace

std::optional<IgcLine> readIgcLine(LineBuffer& buffer, ByteSource& source)
{
    std::span<const uint8_t> unread = unreadBytes(source);
    if (unread.empty()) return std::nullopt;

    // The whole line in the bytes at hand, as nearly every line is: its text is seen where
    // it stands.
    const void* lineFeed = std::memchr(unread.data(), '\n', unread.size());
    if (lineFeed != nullptr) {
        std::size_t length = static_cast<std::size_t>(static_cast<const uint8_t*>(lineFeed) - unread.data());
        source.position += length + 1;
        std::span<const uint8_t> piece = unread.first(length);
        if (length > 0 && piece.back() == '\r') --length;
        const bool lone = !piece.empty() && piece[0] == 'L' && carriageReturnBeforeLast(piece);
        return finishedLine(std::string_view(reinterpret_cast<const char*>(piece.data()), length), length, true, lone);
    }

    // A line that goes on in the next block of a file, or the last line without a line end.
    std::size_t length = 0;  // of the whole line without its line feed
    std::size_t kept = 0;
    bool endsWithCarriageReturn = false;  // the last byte so far
    bool comment = unread[0] == 'L';
    bool lone = false;
    bool ended = false;
    while (!unread.empty()) {
        lineFeed = std::memchr(unread.data(), '\n', unread.size());
        const std::size_t count = lineFeed == nullptr
                                      ? unread.size()
                                      : static_cast<std::size_t>(static_cast<const uint8_t*>(lineFeed) - unread.data());
        const std::span<const uint8_t> piece = unread.first(count);
        source.position += count + (lineFeed != nullptr ? 1 : 0);
        if (!piece.empty()) {
            // A carriage return that more bytes of the line follow is not a line end.
            if (comment && (endsWithCarriageReturn || carriageReturnBeforeLast(piece))) lone = true;
            endsWithCarriageReturn = piece.back() == '\r';
            const std::size_t take = std::min(piece.size(), buffer.size() - kept);
            std::memcpy(buffer.data() + kept, piece.data(), take);
            kept += take;
            length += piece.size();
        }
        if (lineFeed != nullptr) {
            ended = true;
            break;
        }
        unread = unreadBytes(source);
    }
    // A carriage return before the line feed belongs to the line end; so does one that
    // ends the file after a comment line, which no reader can take for the start of
    // another line: a last comment line ends alike with CR LF, LF, CR or nothing.
    if (endsWithCarriageReturn && (ended || comment)) {
        --length;
        kept = std::min(kept, length);
    }
    return finishedLine(std::string_view(buffer.data(), kept), length, ended, lone);
}

bool readLineIfItIs(ByteSource& source, std::string_view text)
{
    const std::size_t length = text.size();
    if (length > LINE_KEEP_LENGTH) return false;
    const std::span<const uint8_t> unread = unreadBytes(source);
    if (unread.size() <= length || std::memcmp(unread.data(), text.data(), length) != 0 ||
        std::memchr(text.data(), '\n', length) != nullptr) {
        return false;
    }
    // The line end right after the text: CR LF, or a line feed alone when the text does
    // not end in a carriage return (that one would be taken for the line end).
    std::size_t end = 0;
    if (unread[length] == '\n' && (length == 0 || text.back() != '\r')) {
        end = length + 1;
    } else if (unread[length] == '\r' && unread.size() > length + 1 && unread[length + 1] == '\n') {
        end = length + 2;
    } else {
        return false;
    }
    source.position += end;
    return true;
}
