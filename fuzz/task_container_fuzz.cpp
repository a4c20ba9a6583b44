// A task container read in-process as logtrans reads it: header, skipped byte, the tag
// loop with its unknown-tag reports, tag 10 and 11 payloads digested and stored; then the
// signature check for a trusted key, and the task point decoding and C records that the
// program makes once a task is accepted, with the check that their texts hold no control
// byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "byte_source.h"
#include "dsf_reader.h"
#include "fixed_fields.h"
#include "fuzz_keys.h"
#include "igc_writer.h"
#include "md5.h"
#include "signature.h"
#include "task_decoding.h"
#include "trusted_keys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trustTestKeys();
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static std::FILE* report = std::fopen("/dev/null", "w");
    ByteSource input = sourceFromBytes(std::span<const uint8_t>(data, size));
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    PublicKey key{};
    Md5Context digest;
    md5Init(digest);
    if (readTaskContainer(input, task, taskSignature, key, digest, report) != DsfStatus::OK) return 0;

    NumberArea comparand{};
    digestIntoComparand(comparand, digest);
    if (isTrustedKey(key)) {
        NumberArea decrypted{};
        int16_t status = 0;
        (void)verifyComparand(comparand, decrypted, taskSignature, key, status);
    }

    // Decoding and writing run whatever the verdict: the fuzzer rarely forges a
    // signature, and the slots reach the same code either way.
    parseTaskPoints(task);
    trimTaskSlots(task);
    task.taskPresent = true;
    if (task.turnPointCount < 0 || task.turnPointCount > 14) std::abort();
    // A task the converter accepts as text writes C records without a control byte.
    const bool accepted = taskRecordsAreText(task);
    std::string text;
    IgcSink sink = stringSink(text);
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
