#pragma once
// Where IGC text goes, line by line: the converter's output file, a string in tests, or
// the verifier's comparison with the lines of the file it checks.
#include <cstddef>
#include <string>
#include <string_view>

// `write` takes the bytes of one line and returns false when they could not all be
// written. After the first failure the sink stays failed and writes nothing more.
// `writeChoice`, where a sink has it, takes a line for which the format leaves the
// writer a choice: the form this writer uses and the other form a writer may use. A
// sink without it receives the writer's own form through `write`. A sink that
// `takesManyLines` may receive several whole lines in one call of `write`.
// `holdsFixLines`, where a sink has it, is offered the fix lines of `count` records from
// `first` on in the content's records, lines that follow each other in what is written,
// before they are written: a sink that knows its next lines to be exactly those lines as
// this writer writes them takes as many as it knows, in order, and returns how many; the
// writer writes nothing for those.
struct IgcSink {
    void* context = nullptr;
    bool (*write)(void* context, const char* bytes, std::size_t length) = nullptr;
    bool failed = false;
    bool (*writeChoice)(void* context, std::string_view written, std::string_view alternative) = nullptr;
    bool takesManyLines = false;
    std::size_t (*holdsFixLines)(void* context, std::size_t first, std::size_t count) = nullptr;
};

void sinkWrite(IgcSink& sink, std::string_view bytes);
void sinkWriteChoice(IgcSink& sink, std::string_view written, std::string_view alternative);

// Collects the bytes in a string.
IgcSink stringSink(std::string& text);
