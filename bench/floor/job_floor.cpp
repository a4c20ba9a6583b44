// job-floor: the least a run of logverif or logtrans cannot avoid, as a program of its own
// for bench/end_to_end: start, read the trusted key and the input files, MD5 the signed
// bytes, two modular exponentiations with the programs' engine and, for the converter,
// write the output file beside its name and rename it into place. No line is read,
// parsed, formatted or compared.
//
//   job-floor KEYS FLIGHT_BYTES TASK_BYTES INPUT... [--write OUTPUT OUTPUT_BYTES]
//
// KEYS is a trusted-keys file; its first key does both exponentiations. The input files
// are read in turn in blocks of 32 KiB, as logverif reads its file; the first FLIGHT_BYTES
// bytes read are digested as the flight, the next TASK_BYTES as the task (the count of
// bytes is what costs, not which bytes they are). With --write, OUTPUT_BYTES bytes go to
// OUTPUT.tmp in writes of 64 KiB, as logtrans writes, and the file is renamed to OUTPUT.
// Prints the two digests as numbers; the exit code is 0 unless a file fails.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "key_file.h"
#include "md5.h"
#include "signature.h"

namespace {

constexpr std::size_t READ_BLOCK = 32768;
constexpr std::size_t WRITE_BLOCK = 65536;

struct Digests {
    Md5Context flight;
    Md5Context task;
    std::size_t flightLeft;
    std::size_t taskLeft;
};

std::array<uint8_t, READ_BLOCK> readBlock;
std::array<uint8_t, WRITE_BLOCK> writeBlock;

// The signed bytes among those just read: first the flight's, then the task's.
void digestSigned(Digests& d, std::span<const uint8_t> bytes)
{
    const std::size_t flight = std::min(bytes.size(), d.flightLeft);
    md5UpdateBytes(d.flight, bytes.first(flight));
    d.flightLeft -= flight;
    bytes = bytes.subspan(flight);
    const std::size_t task = std::min(bytes.size(), d.taskLeft);
    md5UpdateBytes(d.task, bytes.first(task));
    d.taskLeft -= task;
}

bool readInput(const char* path, Digests& d)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::size_t count;
    while ((count = std::fread(readBlock.data(), 1, readBlock.size(), file)) > 0) {
        digestSigned(d, std::span<const uint8_t>(readBlock.data(), count));
    }
    const bool read = std::ferror(file) == 0;
    return std::fclose(file) == 0 && read;
}

bool writeOutput(const std::string& path, std::size_t size)
{
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::memset(writeBlock.data(), 'B', writeBlock.size());
    bool written = true;
    for (std::size_t left = size; left > 0 && written;) {
        const std::size_t piece = std::min(left, writeBlock.size());
        written = write(fd, writeBlock.data(), piece) == static_cast<ssize_t>(piece);
        left -= piece;
    }
    return close(fd) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// One exponentiation of the digest, as the check of a signature does.
int16_t exponentiate(Md5Context& digest, const PublicKey& key, NumberArea& decrypted)
{
    NumberArea comparand{};
    digestIntoComparand(comparand, digest);
    return decryptSignature(decrypted, comparand, key);
}

int usage()
{
    std::fprintf(stderr, "usage: job-floor KEYS FLIGHT_BYTES TASK_BYTES INPUT... [--write OUTPUT OUTPUT_BYTES]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) return usage();
    int inputsEnd = argc;
    if (argc >= 8 && std::strcmp(argv[argc - 3], "--write") == 0) inputsEnd = argc - 3;

    std::string warnings;
    const KeyFile keys = readTrustedKeysFile(argv[1], &warnings);
    std::fputs(warnings.c_str(), stderr);
    if (keys.keys.empty()) return usage();
    PublicKey key{};
    key.modulus = keys.keys[0].modulus;
    key.exponent = keys.keys[0].exponent;

    Digests d{};
    md5Init(d.flight);
    md5Init(d.task);
    d.flightLeft = std::strtoul(argv[2], nullptr, 10);
    d.taskLeft = std::strtoul(argv[3], nullptr, 10);
    for (int i = 4; i < inputsEnd; ++i) {
        if (!readInput(argv[i], d)) {
            std::fprintf(stderr, "job-floor: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    NumberArea flight{};
    NumberArea task{};
    const int status = exponentiate(d.flight, key, flight) | exponentiate(d.task, key, task);
    if (inputsEnd != argc && !writeOutput(argv[argc - 2], std::strtoul(argv[argc - 1], nullptr, 10))) {
        std::fprintf(stderr, "job-floor: cannot write %s\n", argv[argc - 2]);
        return 1;
    }
    std::printf("%d %02x%02x %02x%02x\n", status, areaBytes(flight)[1], areaBytes(flight)[0], areaBytes(task)[1],
                areaBytes(task)[0]);
    return 0;
}
