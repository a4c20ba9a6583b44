#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>

#include "igc_sink.h"

#ifdef _WIN32
#include <io.h>

#include <filesystem>
#else
#include <signal.h>
#include <unistd.h>
#endif

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define LOGTOOLS_WRITE_SIGNALS 1
#endif
#if defined(__linux__) && defined(O_TMPFILE)
#define LOGTOOLS_UNNAMED_FILES 1
#endif

namespace {

constexpr int TEMPORARY_NAME_ATTEMPTS = 100;
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 13;  // ".%08x.tmp"
// The longest name of a file where the system does not tell it (and on Windows).
constexpr std::size_t DEFAULT_NAME_MAX = 255;

struct OutputFile {
    std::string targetPath;
    std::string temporaryPath;  // the name the file is written under; empty for a file without a name
    std::FILE* file = nullptr;  // unbuffered: every write of the stream is one of `buffer`
    std::array<char, OUTPUT_BUFFER_SIZE> buffer;
    std::size_t buffered = 0;  // bytes of `buffer` not yet written
};

// --- Signals while the file is written -------------------------------------------------

#ifdef LOGTOOLS_WRITE_SIGNALS

constexpr std::array<int, 3> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP};

// The temporary name a signal removes; nullptr when there is none.
const char* volatile pendingName = nullptr;

// Only async-signal-safe calls: the name goes, then the signal is raised again with its
// default action, which ends the process as soon as this handler returns.
void removePendingAndEnd(int signalNumber)
{
    if (const char* name = pendingName) unlink(name);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signalNumber, &byDefault, nullptr);
    raise(signalNumber);
}

struct WriteGuard {
    std::array<struct sigaction, ENDING_SIGNALS.size()> ending;  // the actions before
    struct sigaction fileSize;
};

sigset_t endingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : ENDING_SIGNALS) sigaddset(&set, signalNumber);
    return set;
}

void beginWriteGuard(WriteGuard& guard)
{
    struct sigaction removing {};
    removing.sa_handler = removePendingAndEnd;
    removing.sa_mask = endingSignalSet();
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
        sigaction(ENDING_SIGNALS[i], nullptr, &guard.ending[i]);
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        if (guard.ending[i].sa_handler != SIG_IGN) sigaction(ENDING_SIGNALS[i], &removing, nullptr);
    }
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignoring, &guard.fileSize);
}

void endWriteGuard(const WriteGuard& guard)
{
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) sigaction(ENDING_SIGNALS[i], &guard.ending[i], nullptr);
    sigaction(SIGXFSZ, &guard.fileSize, nullptr);
}

// The ending signals held off for a step that must be done whole: a name created and made
// pending, or the file put in place and its temporary name forgotten. One that arrives
// meanwhile acts when they are released.
using SignalHold = sigset_t;

SignalHold holdSignals()
{
    const sigset_t hold = endingSignalSet();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &hold, &previous);
    return previous;
}

void releaseSignals(const SignalHold& previous) { sigprocmask(SIG_SETMASK, &previous, nullptr); }

void setPending(const std::string* name) { pendingName = name != nullptr ? name->c_str() : nullptr; }

#else

struct WriteGuard {};
void beginWriteGuard(WriteGuard&) {}
void endWriteGuard(const WriteGuard&) {}
struct SignalHold {};
SignalHold holdSignals() { return {}; }
void releaseSignals(const SignalHold&) {}
void setPending(const std::string*) {}

#endif

// --- Names ----------------------------------------------------------------------------

std::size_t nameStartOf(const std::string& path)
{
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("/\\:");
#else
    const std::size_t separator = path.rfind('/');
#endif
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string folderOf(const std::string& path)
{
    const std::size_t nameStart = nameStartOf(path);
    return nameStart == 0 ? std::string(".") : path.substr(0, nameStart);
}

std::size_t nameLimit([[maybe_unused]] const std::string& folder)
{
#ifdef _WIN32
    return DEFAULT_NAME_MAX;
#else
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : DEFAULT_NAME_MAX;
#endif
}

// The target's path with ".XXXXXXXX.tmp" after its name, the name cut where the whole would
// be longer than the folder allows a name: a target name that fits always has a temporary
// name that fits.
std::string temporaryName(const std::string& targetPath, std::size_t limit, unsigned number)
{
    char suffix[TEMPORARY_SUFFIX_LENGTH + 1];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", number);
    const std::size_t nameStart = nameStartOf(targetPath);
    std::size_t kept = targetPath.size() - nameStart;
    if (kept + TEMPORARY_SUFFIX_LENGTH > limit) {
        kept = limit > TEMPORARY_SUFFIX_LENGTH ? limit - TEMPORARY_SUFFIX_LENGTH : 0;
        // Not inside a character of several bytes (UTF-8), which some file systems refuse.
        while (kept > 0 && (static_cast<unsigned char>(targetPath[nameStart + kept]) & 0xC0) == 0x80) --kept;
    }
    return targetPath.substr(0, nameStart + kept) + suffix;
}

// Tries `create` under fresh temporary names beside `targetPath` until one is not taken.
// `create` returns true, or false with errno set (EEXIST: the name is taken).
template <typename Create>
bool underFreshName(const std::string& targetPath, std::string& name, Create create)
{
    std::random_device device;
    std::mt19937 numbers(device() ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::size_t limit = nameLimit(folderOf(targetPath));
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        name = temporaryName(targetPath, limit, numbers());
        if (create(name)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// --- The C library's calls ------------------------------------------------------------
//
// On POSIX systems they are the same system calls as std::filesystem's: that one brings
// the whole of the iostreams into the program, a few hundred kilobytes more memory at
// every start. Windows needs std::filesystem, whose rename replaces an existing target as
// rename(2) does.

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

// --- The file's attributes ------------------------------------------------------------

// What the new file takes over from the regular file it replaces.
struct ReplacedFile {
    bool regular = false;
#ifndef _WIN32
    struct stat status {};
#endif
};

ReplacedFile replacedFile([[maybe_unused]] const std::string& targetPath)
{
    ReplacedFile replaced;
#ifndef _WIN32
    replaced.regular = stat(targetPath.c_str(), &replaced.status) == 0 && S_ISREG(replaced.status.st_mode);
#endif
    return replaced;
}

// Set before a byte is written, so that the content of a file only its owner may read is
// never readable by others. Owner and group where the program may set them (root, or its
// own file of one of its groups), else the group alone, else neither. False when the
// permission bits cannot be set.
bool takeOverAttributes([[maybe_unused]] int fd, [[maybe_unused]] const ReplacedFile& replaced)
{
#ifndef _WIN32
    if (!replaced.regular) return true;
    if (fchown(fd, replaced.status.st_uid, replaced.status.st_gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), replaced.status.st_gid);
    }
    return fchmod(fd, replaced.status.st_mode & 0777) == 0;
#else
    return true;
#endif
}

// --- Creating and committing ----------------------------------------------------------

#ifdef LOGTOOLS_UNNAMED_FILES

std::string descriptorLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file without a name in the target's folder, which gets its name only once complete
// (linked through /proc, which needs no privilege). -1 where the file system, the kernel
// or a missing /proc does not allow it.
int createUnnamed(const std::string& targetPath)
{
    const int fd = open(folderOf(targetPath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat link;
    if (lstat(descriptorLink(fd).c_str(), &link) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool linkAs(int fd, const std::string& path)
{
    return linkat(AT_FDCWD, descriptorLink(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A name for the complete file: the target's where there is none, else a temporary name
// that then replaces the target in one step.
bool linkIntoPlace(int fd, const std::string& targetPath)
{
    if (fd < 0) return false;
    if (linkAs(fd, targetPath)) return true;
    if (errno != EEXIST) return false;
    std::string name;
    if (!underFreshName(targetPath, name, [fd](const std::string& candidate) { return linkAs(fd, candidate); })) {
        return false;
    }
    if (replaceTarget(name, targetPath)) return true;
    removeQuietly(name);
    return false;
}

int duplicateDescriptor(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

#else

int createUnnamed(const std::string&) { return -1; }
bool linkIntoPlace(int, const std::string&) { return false; }
int duplicateDescriptor(int) { return -1; }

#endif

// A file under a fresh temporary name, made pending (a signal removes it) as it is created.
int createNamed(OutputFile& output)
{
    int fd = -1;
    underFreshName(output.targetPath, output.temporaryPath, [&fd](const std::string& candidate) {
        const SignalHold hold = holdSignals();
        fd = createExclusive(candidate);
        const int error = errno;
        if (fd >= 0) setPending(&candidate);
        releaseSignals(hold);
        errno = error;
        return fd >= 0;
    });
    if (fd < 0) output.temporaryPath.clear();
    return fd;
}

void forgetTemporary(OutputFile& output, bool remove)
{
    const SignalHold hold = holdSignals();
    if (remove && !output.temporaryPath.empty()) removeQuietly(output.temporaryPath);
    setPending(nullptr);
    releaseSignals(hold);
    output.temporaryPath.clear();
}

bool openOutputFile(OutputFile& output, const std::string& targetPath)
{
    output.targetPath = targetPath;
    const ReplacedFile replaced = replacedFile(targetPath);
    int fd = createUnnamed(targetPath);
    if (fd < 0) fd = createNamed(output);
    if (fd < 0) return false;
    if (takeOverAttributes(fd, replaced)) output.file = streamOf(fd);
    if (output.file == nullptr) {
        closeDescriptor(fd);
        forgetTemporary(output, true);
        return false;
    }
    std::setvbuf(output.file, nullptr, _IONBF, 0);
    return true;
}

// The buffered bytes to the file. False when they cannot all be written.
bool writeBuffered(OutputFile& output)
{
    const std::size_t count = output.buffered;
    output.buffered = 0;
    return std::fwrite(output.buffer.data(), 1, count, output.file) == count;
}

// The lines into the file's buffer. The writer formats the fix lines, most of the file,
// in the buffer itself: it is lent as room.
class OutputFileSink final : public IgcSink {
public:
    explicit OutputFileSink(OutputFile& output) : output_(output) {}

private:
    bool writeLine(std::string_view bytes) override;
    std::span<char> lendRoom(std::size_t atLeast) override;
    void keepRoom(std::size_t used) override { output_.buffered += used; }

    OutputFile& output_;
};

bool OutputFileSink::writeLine(std::string_view bytes)
{
    OutputFile& output = output_;
    if (bytes.size() <= output.buffer.size() - output.buffered) {  // nearly every line
        std::memcpy(output.buffer.data() + output.buffered, bytes.data(), bytes.size());
        output.buffered += bytes.size();
        return true;
    }
    while (!bytes.empty()) {
        if (output.buffered == output.buffer.size() && !writeBuffered(output)) return false;
        const std::size_t piece = std::min(bytes.size(), output.buffer.size() - output.buffered);
        std::memcpy(output.buffer.data() + output.buffered, bytes.data(), piece);
        output.buffered += piece;
        bytes.remove_prefix(piece);
    }
    return true;
}

// The rest of the buffer, once what it holds was written where less than `atLeast` is left.
std::span<char> OutputFileSink::lendRoom(std::size_t atLeast)
{
    OutputFile& output = output_;
    if (atLeast > output.buffer.size()) return {};
    if (output.buffer.size() - output.buffered < atLeast && !writeBuffered(output)) {
        fail();
        return {};
    }
    return std::span<char>(output.buffer).subspan(output.buffered);
}

// Flushes and closes the file and puts it in the target's place. False when any of that
// fails; no file of its own is then left and the target is as it was.
bool commitOutputFile(OutputFile& output)
{
    // No fsync: the file takes its place in one step, which already keeps an interrupted
    // run from replacing a good file, and the IGC file can always be written again from the
    // flight container, which stays as it was. A flush to disk would cost more than the
    // whole conversion of a large flight.
    const bool written = writeBuffered(output) && std::fflush(output.file) == 0 && std::ferror(output.file) == 0;
    // A file without a name is linked through a descriptor of its own, as its stream's
    // close must report no error first (a network file system may report a failed write
    // only then).
    const bool unnamed = output.temporaryPath.empty();
    const int linkable = written && unnamed ? duplicateDescriptor(fileno(output.file)) : -1;
    const bool closed = std::fclose(output.file) == 0;
    output.file = nullptr;
    const SignalHold hold = holdSignals();
    bool placed = false;
    if (written && closed) {
        placed = unnamed ? linkIntoPlace(linkable, output.targetPath)
                         : replaceTarget(output.temporaryPath, output.targetPath);
    }
    forgetTemporary(output, !placed);
    releaseSignals(hold);
    if (linkable >= 0) closeDescriptor(linkable);
    return placed;
}

// Closes the file and removes it; the target is left as it was.
void discardOutputFile(OutputFile& output)
{
    if (output.file != nullptr) std::fclose(output.file);
    output.file = nullptr;
    forgetTemporary(output, true);
}

// The file written by `write` into a sink, from creation to commit under the guard of the
// signals.
template <typename Write>
WriteStatus writeThroughOutputFile(const std::string& path, Write write)
{
    WriteGuard guard;
    beginWriteGuard(guard);
    OutputFile output;
    WriteStatus status = WriteStatus::CANNOT_WRITE;
    if (openOutputFile(output, path)) {
        OutputFileSink sink(output);
        status = write(sink);
        if (status == WriteStatus::WRITTEN && sink.failed()) status = WriteStatus::CANNOT_WRITE;
        if (status == WriteStatus::WRITTEN) {
            status = commitOutputFile(output) ? WriteStatus::WRITTEN : WriteStatus::CANNOT_WRITE;
        } else {
            discardOutputFile(output);
        }
    }
    endWriteGuard(guard);
    return status;
}

}  // namespace

WriteStatus writeIgcFile(const std::string& outputPath, const IgcContent& content)
{
    return writeThroughOutputFile(outputPath, [&content](IgcSink& sink) { return writeIgcRecords(sink, content); });
}

WriteStatus replaceFileWith(const std::string& path, std::span<const char> bytes)
{
    return writeThroughOutputFile(path, [bytes](IgcSink& sink) {
        sink.write(std::string_view(bytes.data(), bytes.size()));
        return WriteStatus::WRITTEN;
    });
}

struct IgcFileDestination::Writing {
    WriteGuard guard;
    OutputFile output;
    OutputFileSink sink{output};
};

IgcFileDestination::IgcFileDestination(std::string path) : path_(std::move(path)) {}

IgcFileDestination::~IgcFileDestination()
{
    if (!writing_) return;
    discardOutputFile(writing_->output);
    endWriteGuard(writing_->guard);
}

bool IgcFileDestination::open()
{
    auto writing = std::make_unique<Writing>();
    beginWriteGuard(writing->guard);
    if (!openOutputFile(writing->output, path_)) {
        endWriteGuard(writing->guard);
        return false;
    }
    writing_ = std::move(writing);
    return true;
}

IgcSink& IgcFileDestination::sink() { return writing_->sink; }

bool IgcFileDestination::commit()
{
    if (!writing_) return false;
    const std::unique_ptr<Writing> writing = std::move(writing_);
    bool committed = false;
    if (writing->sink.failed()) {
        discardOutputFile(writing->output);
    } else {
        committed = commitOutputFile(writing->output);  // which removes what it could not place
    }
    endWriteGuard(writing->guard);
    return committed;
}
