#include "igc_sink.h"

namespace {

bool writeToString(void* context, const char* bytes, std::size_t length)
{
    static_cast<std::string*>(context)->append(bytes, length);
    return true;
}

}  // namespace

void sinkWrite(IgcSink& sink, std::string_view bytes)
{
    if (sink.failed || bytes.empty()) return;
    if (!sink.write(sink.context, bytes.data(), bytes.size())) sink.failed = true;
}

void sinkWriteChoice(IgcSink& sink, std::string_view written, std::string_view alternative)
{
    if (sink.writeChoice == nullptr) {
        sinkWrite(sink, written);
        return;
    }
    if (sink.failed) return;
    if (!sink.writeChoice(sink.context, written, alternative)) sink.failed = true;
}

IgcSink stringSink(std::string& text) { return IgcSink{&text, writeToString, false, nullptr, true}; }
