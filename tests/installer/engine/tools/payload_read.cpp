// The installer's payload reader on an archive file, for the checks that run
// it from outside under a memory cap: prints "<file>: <refusal>" and exits 1
// when the archive is refused, the number of entries and 0 when it is read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "installer/engine/PayloadArchive.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "use: payload_read <archive>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const swinstall::PayloadReadResult read = swinstall::ReadPayloadArchive(bytes.data(), bytes.size());
    if (!read.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], read.error.c_str());
        return 1;
    }
    std::printf("%zu entries\n", read.files.size());
    return 0;
}
