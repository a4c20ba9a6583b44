// make-largest: writes the largest flight the data model allows into a folder, for the
// end-to-end benchmark and the IGC conformance check: the signed flight container NAME.dsf
// with 10000 records, its task container NAME.dfo with 14 turn points, a trusted-keys.txt
// that trusts their key, and NAME.txt, the flight as a make-dsf description (from which
// make-dsf builds the same two containers).
//
//   make-largest FOLDER [RECORDS]   prints the path of the flight container
//
// With RECORDS, the flight has that many records instead (100 to 10000), the rest alike.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dsf_builder.h"
#include "largest_flight.h"

namespace {

bool writeFile(const std::string& path, const void* bytes, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool writeBytes(const std::string& path, const dsf::Bytes& bytes)
{
    return writeFile(path, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const long records = argc == 3 ? std::strtol(argv[2], nullptr, 10) : static_cast<long>(FLIGHT_BUFFER_SLOTS);
    if (argc < 2 || argc > 3 || records < 100 || records > static_cast<long>(FLIGHT_BUFFER_SLOTS)) {
        std::fprintf(stderr, "usage: make-largest FOLDER [RECORDS]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::string base = folder + std::string(largest::SHORT_NAME);
    const dsf::TestKey& key = dsf::testKey(largest::KEY_NAME);

    const dsf::Bytes flight =
        dsf::containerBytes(dsf::flightContainer(largest::flightOfRecords(static_cast<int>(records)), key));
    const dsf::Bytes task = dsf::containerBytes(dsf::taskContainer(dsf::taskBlock(largest::largestTask()), key));
    const std::string keys = dsf::trustedKeyLine(key) + "\n";
    const std::string text = "# The largest flight the data model allows (tools/largest_flight.h)\n" +
                             description::describe(largest::largestDescription());
    if (!writeBytes(base + ".dsf", flight) || !writeBytes(base + ".dfo", task) ||
        !writeFile(folder + "trusted-keys.txt", keys.data(), keys.size()) ||
        !writeFile(base + ".txt", text.data(), text.size())) {
        std::fprintf(stderr, "make-largest: cannot write into %s\n", argv[1]);
        return 1;
    }
    std::printf("%s.dsf\n", base.c_str());
    return 0;
}
