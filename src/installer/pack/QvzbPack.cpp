// Build tool: packs a program into the installer's QVZB form ("QVZB", the
// size as 32-bit little-endian, one zlib stream).
// Usage: qvzb_pack <input> <output>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <zlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvzb_pack <input> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "qvzb_pack: cannot read %s\n", argv[1]);
        return 1;
    }
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string stream(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
                  static_cast<uLong>(content.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "qvzb_pack: cannot compress %s\n", argv[1]);
        return 1;
    }
    stream.resize(size);
    const auto length = static_cast<std::uint32_t>(content.size());
    std::string block = "QVZB";
    for (int i = 0; i < 4; ++i) block += static_cast<char>((length >> (8 * i)) & 0xFF);
    block += stream;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << block;
    out.close();
    if (!out) {
        std::fprintf(stderr, "qvzb_pack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
