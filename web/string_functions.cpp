// memcmp and memchr for the web module with WebAssembly's vector instructions, 16 bytes at
// a time. The C library that emscripten brings compares byte by byte and seeks a word at a
// time (60 bytes compared in some 120 ns, against 3.5 ns in machine code), and the verifier
// compares every line it writes with the file's and seeks the line feed of every line it
// reads. Linked into the module as an object of its own, these definitions take the place
// of the library's.
#include <cstddef>
#include <cstdint>

#include <wasm_simd128.h>

extern "C" {

int memcmp(const void* left, const void* right, std::size_t count)
{
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    std::size_t at = 0;
    for (; count - at >= 16; at += 16) {
        const uint32_t differing = wasm_i8x16_bitmask(wasm_i8x16_ne(wasm_v128_load(a + at), wasm_v128_load(b + at)));
        if (differing != 0) {
            at += static_cast<std::size_t>(__builtin_ctz(differing));
            return a[at] - b[at];
        }
    }
    for (; at < count; ++at) {
        if (a[at] != b[at]) return a[at] - b[at];
    }
    return 0;
}

// Byte by byte up to an address of 16-byte alignment, then a block of 16 at a time: a block
// that holds the byte sought lies in the same page of memory as that byte, so the search
// stops there even where `count` reaches beyond the bytes the caller has (the C standard
// lets it, when the byte is found before their end).
void* memchr(const void* source, int c, std::size_t count)
{
    const auto* s = static_cast<const unsigned char*>(source);
    const auto wanted = static_cast<unsigned char>(c);
    std::size_t at = 0;
    for (; at < count && (reinterpret_cast<uintptr_t>(s + at) & 15) != 0; ++at) {
        if (s[at] == wanted) return const_cast<unsigned char*>(s + at);
    }
    const v128_t sought = wasm_i8x16_splat(static_cast<int8_t>(wanted));
    for (; count - at >= 16; at += 16) {
        const uint32_t found = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(s + at), sought));
        if (found != 0) return const_cast<unsigned char*>(s + at + __builtin_ctz(found));
    }
    for (; at < count; ++at) {
        if (s[at] == wanted) return const_cast<unsigned char*>(s + at);
    }
    return nullptr;
}

}  // extern "C"
