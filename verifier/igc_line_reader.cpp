#include "igc_line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes not read yet: the rest of the memory input, or of the file's current block,
// which is read anew once used up. Empty at the end of the input.
std::span<const uint8_t> unreadBytes(ByteSource& source)
{
    if (source.file == nullptr) return source.bytes.subspan(std::min(source.position, source.bytes.size()));
    if (source.position >= source.blockLength) {
        source.blockLength = std::fread(source.block.data(), 1, source.block.size(), source.file);
        source.position = 0;
    }
    return std::span<const uint8_t>(source.block.data() + source.position, source.blockLength - source.position);
}

// True when `bytes` holds a carriage return before its last byte.
bool carriageReturnBeforeLast(std::span<const uint8_t> bytes)
{
    return bytes.size() > 1 && std::memchr(bytes.data(), '\r', bytes.size() - 1) != nullptr;
}

}  // namespace

ByteSource sourceFromFile(std::FILE* file) { return ByteSource{file, {}, 0, 0, {}}; }

ByteSource sourceFromBytes(std::span<const uint8_t> bytes) { return ByteSource{nullptr, bytes, 0, 0, {}}; }

bool rewindSource(ByteSource& source)
{
    source.position = 0;
    source.blockLength = 0;
    return source.file == nullptr || std::fseek(source.file, 0, SEEK_SET) == 0;
}

std::optional<IgcLine> readIgcLine(LineBuffer& buffer, ByteSource& source)
{
    IgcLine line;
    std::size_t length = 0;  // of the whole line without its line feed
    std::size_t kept = 0;
    bool endsWithCarriageReturn = false;  // the last byte so far
    bool anyByte = false;
    for (;;) {
        std::span<const uint8_t> unread = unreadBytes(source);
        if (unread.empty()) break;
        anyByte = true;
        const void* lineFeed = std::memchr(unread.data(), '\n', unread.size());
        const std::size_t count =
            lineFeed == nullptr ? unread.size() : static_cast<std::size_t>(static_cast<const uint8_t*>(lineFeed) - unread.data());
        const std::span<const uint8_t> piece = unread.first(count);
        source.position += count + (lineFeed != nullptr ? 1 : 0);
        if (!piece.empty()) {
            // A carriage return that more bytes of the line follow is not a line end.
            if (endsWithCarriageReturn || carriageReturnBeforeLast(piece)) line.loneCarriageReturn = true;
            endsWithCarriageReturn = piece.back() == '\r';
            const std::size_t take = std::min(piece.size(), buffer.size() - kept);
            std::memcpy(buffer.data() + kept, piece.data(), take);
            kept += take;
            length += piece.size();
        }
        if (lineFeed != nullptr) {
            line.lineEnd = true;
            break;
        }
    }
    if (!anyByte) return std::nullopt;
    if (endsWithCarriageReturn) {
        if (line.lineEnd) {
            --length;
            kept = std::min(kept, length);
        } else {
            line.loneCarriageReturn = true;
        }
    }
    line.cut = length > LINE_KEEP_LENGTH;
    line.text = std::string_view(buffer.data(), std::min(kept, LINE_KEEP_LENGTH));
    return line;
}
