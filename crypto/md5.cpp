/*
 * Computes MD5 incrementally over a context its caller owns. Input collects in the context's
 * block, and each time that fills it is compressed into the chaining words. The bit count doubles
 * as the fill position, so the two cannot disagree. Finishing pads through the same update path,
 * then compresses the last block from a separate word array.
 */
#include "md5.h"

#include <cstring>

#include "byte_order.h"

const uint8_t MD5_PADDING[64] = {0x80};

namespace {

std::size_t bytesWaiting(const Md5Context& context) { return (context.bitCount[0] >> 3) & 63; }

void compressBlock(uint32_t* state, const uint8_t* block)
{
    md5TransformBytesBeside(state, block, [](int) {});
}

}  // namespace

void md5Transform(uint32_t* state, const uint32_t* words)
{
    const auto word = [words](int i) { return words[i]; };
    md5_detail::compress(state, word, [](int) {});
}

void md5TransformBytes(uint32_t* state, const uint8_t* block)
{
    md5TransformBytesBeside(state, block, [](int) {});
}

void md5Init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.bitCount[0] = 0;
    context.bitCount[1] = 0;
}

void md5Update(Md5Context& context, const uint8_t* data, uint16_t length)
{
    // Read before the bit count grows, since the fill position is derived from it.
    std::size_t index = bytesWaiting(context);

    const uint32_t addedBits = static_cast<uint32_t>(length) << 3;
    context.bitCount[0] += addedBits;
    // A wrapped sum is smaller than what was added: 0xFFFFFFF8 + 16 gives 8, so one carries into
    // the high word.
    if (context.bitCount[0] < addedBits) {
        ++context.bitCount[1];
    }
    context.bitCount[1] += static_cast<uint32_t>(length) >> 29;

    std::size_t remaining = length;
    while (remaining != 0) {
        // Bytes fill the block in order; a full block is converted and compressed at once.
        std::size_t take = MD5_BLOCK_SIZE - index;
        if (take > remaining) {
            take = remaining;
        }
        std::memcpy(context.block + index, data, take);
        data += take;
        remaining -= take;
        index += take;
        if (index == MD5_BLOCK_SIZE) {
            compressBlock(context.state, context.block);
            index = 0;
        }
    }
}

void md5Final(uint8_t* digest, Md5Context& context)
{
    // Padding goes through md5Update, which advances the count; the message's own length must be
    // kept first.
    const uint32_t savedBits[2] = {context.bitCount[0], context.bitCount[1]};

    const std::size_t index = bytesWaiting(context);
    // Fills to byte 56, leaving 8 for the length, with at least one byte for 0x80: index 3 pads
    // 53, index 56 pads 64.
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    md5Update(context, MD5_PADDING, static_cast<uint16_t>(padLength));

    uint32_t words[16];
    for (int i = 0; i < 14; ++i) {
        words[i] = loadLe32(context.block + 4 * i);
    }
    words[14] = savedBits[0];
    words[15] = savedBits[1];
    md5Transform(context.state, words);

    for (int i = 0; i < 4; ++i) {
        storeLe32(digest + 4 * i, context.state[i]);
    }
}

void md5UpdateBytes(Md5Context& context, std::span<const uint8_t> data)
{
    // Pieces of a whole number of blocks keep later pieces block-aligned.
    constexpr std::size_t PIECE = 0xFFC0;
    while (data.size() > PIECE) {
        md5Update(context, data.data(), static_cast<uint16_t>(PIECE));
        data = data.subspan(PIECE);
    }
    // At most 65472 bytes remain, which fits 16 bits; empty data leaves the context unchanged.
    md5Update(context, data.data(), static_cast<uint16_t>(data.size()));
}
