// A task container checked in-process as logtrans checks it (the library's run, without
// a flight container: the task pass and its console text); then the container's reader,
// the task point decoding and the C records on their own, whatever the verdict (the
// fuzzer rarely forges a signature), with the check that a task accepted as text writes
// no control byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "byte_source.h"
#include "convert.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "fixed_fields.h"
#include "fuzz_keys.h"
#include "igc_writer.h"
#include "md5.h"
#include "task_decoding.h"

namespace {

void checkAsTheProgramDoes(std::span<const uint8_t> bytes)
{
    ConversionRequest request;
    request.argument = "91JD0011.dsf";
    request.flight = {InputStatus::CANNOT_OPEN, {}};
    request.task = {InputStatus::OK, bytes};
    request.keys = testKeys();
    DiscardedConsole console;
    IgcInMemory igc;
    if (runConversion(console, request, igc).exitCode == EXIT_OK) std::abort();  // there is no flight
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    checkAsTheProgramDoes(std::span<const uint8_t>(data, size));
    DiscardedConsole report;
    ByteSource input = sourceFromBytes(std::span<const uint8_t>(data, size));
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    PublicKey key{};
    Md5Context digest;
    md5Init(digest);
    if (readTaskContainer(input, task, taskSignature, key, digest, &report) != DsfStatus::OK) return 0;

    prepareWrittenTask(task);
    if (task.turnPointCount < 0 || task.turnPointCount > 14) std::abort();
    // A task the converter accepts as text writes C records without a control byte.
    const bool accepted = taskRecordsAreText(task);
    std::string text;
    StringSink sink(text);
    writeTaskRecords(sink, task);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) std::abort();
        if (end - start > 77) std::abort();
        auto control = [](char c) { return isControlByte(static_cast<unsigned char>(c)); };
        if (accepted && std::any_of(text.begin() + start, text.begin() + end, control)) std::abort();
        start = end + 2;
    }
    return 0;
}
