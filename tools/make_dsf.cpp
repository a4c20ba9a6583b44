// make-dsf: writes a signed DSF flight container and, when the description has a task,
// the task container beside it, from a plain text description (tools/README.md).
//
//   make-dsf DESCRIPTION OUTPUT.dsf      writes OUTPUT.dsf (and OUTPUT.dfo)
//   make-dsf --trusted-line KEY.txt      prints the key's trusted-keys.txt line
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "description.h"
#include "dsf_builder.h"
#include "path_parts.h"

namespace {

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "make-dsf: %s\n", message.c_str());
    std::exit(1);
}

void writeBytes(const std::string& path, const dsf::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--trusted-line") {
        std::optional<dsf::TestKey> key = dsf::readTestKey(argv[2]);
        if (!key) fail(std::string("cannot read key ") + argv[2]);
        std::printf("%s\n", dsf::trustedKeyLine(*key).c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-dsf DESCRIPTION OUTPUT.dsf\n       make-dsf --trusted-line KEY.txt\n");
        return 2;
    }
    description::Description d = description::readDescription(argv[1]);
    std::string keyPath = description::keyFilePath(argv[1], d);
    std::optional<dsf::TestKey> key = dsf::readTestKey(keyPath);
    if (!key) fail("cannot read key " + keyPath);

    std::string output = argv[2];
    writeBytes(output, dsf::containerBytes(dsf::flightContainer(d.flight, *key)));
    if (d.hasTask) {
        dsf::Container task = d.oldLayout ? dsf::oldTaskContainer(dsf::oldTaskBlock(d.task), *key)
                                          : dsf::taskContainer(dsf::taskBlock(d.task), *key);
        writeBytes(withExtension(output, ".dfo"), dsf::containerBytes(task));
    }
    return 0;
}
