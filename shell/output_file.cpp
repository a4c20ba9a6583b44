#include "output_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <filesystem>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

// The buffered bytes to the file. False when they cannot all be written.
bool writeBuffered(OutputFile& output)
{
    const std::size_t count = output.buffered;
    output.buffered = 0;
    return std::fwrite(output.buffer.data(), 1, count, output.file) == count;
}

bool writeToFile(void* context, const char* bytes, std::size_t length)
{
    auto& output = *static_cast<OutputFile*>(context);
    if (length <= output.buffer.size() - output.buffered) {  // nearly every line
        std::memcpy(output.buffer.data() + output.buffered, bytes, length);
        output.buffered += length;
        return true;
    }
    while (length > 0) {
        if (output.buffered == output.buffer.size() && !writeBuffered(output)) return false;
        const std::size_t piece = std::min(length, output.buffer.size() - output.buffered);
        std::memcpy(output.buffer.data() + output.buffered, bytes, piece);
        output.buffered += piece;
        bytes += piece;
        length -= piece;
    }
    return true;
}

// Opens a new file for binary writing that did not exist before (O_EXCL), so neither an
// existing file nor a name planted by someone else is ever written through.
int createExclusive(const std::string& path)
{
#ifdef _WIN32
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

std::FILE* streamOf(int fd)
{
#ifdef _WIN32
    return _fdopen(fd, "wb");
#else
    return fdopen(fd, "wb");
#endif
}

void closeDescriptor(int fd)
{
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
}

std::string temporaryName(const std::string& targetPath, unsigned number)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", number);
    return targetPath + suffix;
}

// The C library's calls on POSIX systems, where they are the same system calls as
// std::filesystem's: that one brings the whole of the iostreams into the program, a few
// hundred kilobytes more memory at every start. Windows needs std::filesystem, whose
// rename replaces an existing target as rename(2) does.
void removeQuietly(const std::string& path)
{
#ifdef _WIN32
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
#else
    std::remove(path.c_str());
#endif
}

// Puts the temporary file in place of the target in one step.
bool replaceTarget(const std::string& temporaryPath, const std::string& targetPath)
{
#ifdef _WIN32
    std::error_code error;
    std::filesystem::rename(temporaryPath, targetPath, error);
    return !error;
#else
    return std::rename(temporaryPath.c_str(), targetPath.c_str()) == 0;
#endif
}

}  // namespace

bool openOutputFile(OutputFile& output, const std::string& targetPath)
{
    output.targetPath = targetPath;
    std::random_device device;
    std::mt19937 numbers(device() ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        std::string name = temporaryName(targetPath, numbers());
        int fd = createExclusive(name);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        output.file = streamOf(fd);
        if (output.file == nullptr) {
            closeDescriptor(fd);
            removeQuietly(name);
            return false;
        }
        std::setvbuf(output.file, nullptr, _IONBF, 0);
        output.temporaryPath = name;
        return true;
    }
    return false;
}

IgcSink outputFileSink(OutputFile& output) { return IgcSink{&output, writeToFile, false, nullptr, true}; }

bool commitOutputFile(OutputFile& output)
{
    // No fsync: the rename already keeps an interrupted run from replacing a good file, and
    // the IGC file can always be written again from the flight container, which stays as
    // it was. A flush to disk would cost more than the whole conversion of a large flight.
    bool written = writeBuffered(output) && std::fflush(output.file) == 0 && std::ferror(output.file) == 0;
    bool closed = std::fclose(output.file) == 0;
    output.file = nullptr;
    if (!written || !closed || !replaceTarget(output.temporaryPath, output.targetPath)) {
        removeQuietly(output.temporaryPath);
        return false;
    }
    return true;
}

void discardOutputFile(OutputFile& output)
{
    if (output.file != nullptr) std::fclose(output.file);
    output.file = nullptr;
    removeQuietly(output.temporaryPath);
}

WriteStatus writeIgcFile(const std::string& outputPath, const IgcContent& content)
{
    OutputFile output;
    if (!openOutputFile(output, outputPath)) return WriteStatus::CANNOT_WRITE;
    IgcSink sink = outputFileSink(output);
    const WriteStatus status = writeIgcRecords(sink, content);
    if (status != WriteStatus::WRITTEN) {
        discardOutputFile(output);
        return status;
    }
    if (sink.failed) {
        discardOutputFile(output);
        return WriteStatus::CANNOT_WRITE;
    }
    return commitOutputFile(output) ? WriteStatus::WRITTEN : WriteStatus::CANNOT_WRITE;
}

IgcFileDestination::~IgcFileDestination()
{
    if (opened_) discardOutputFile(output_);
}

bool IgcFileDestination::open()
{
    opened_ = openOutputFile(output_, path_);
    return opened_;
}

bool IgcFileDestination::commit()
{
    if (!opened_) return false;
    opened_ = false;
    return commitOutputFile(output_);
}
