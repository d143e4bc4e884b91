/*
 * Checks the decoding of compressed blocks, into memory and into a file. A block is four magic
 * bytes, the content's size in four bytes and a zlib stream; Pack builds such blocks, and the
 * tests then damage them or state a wrong size. A refused block must give an error text and leave
 * no file.
 */
#include "installer/engine/QvzbResource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <zlib.h>

namespace {

// The stated size is a parameter of its own so that a test can give one that differs from the
// content.
std::string Pack(const std::string& content, std::uint32_t stated, const char* magic = "QVZB") {
    // compressBound gives the largest size the stream can take; compress then sets size to the
    // bytes really written, and the resize drops the rest.
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string stream(size, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
             static_cast<uLong>(content.size()));
    stream.resize(size);
    std::string block(magic, 4);
    // Lowest byte first: 100000 is 0x186A0 and is written as A0 86 01 00.
    for (int i = 0; i < 4; ++i) block += static_cast<char>((stated >> (8 * i)) & 0xFF);
    return block + stream;
}

TEST(QvzbResource, BlocksTable) {
    const std::string program(100000, 'p');
    const std::uint32_t size = static_cast<std::uint32_t>(program.size());
    std::string damaged = Pack(program, size);
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged[damaged.size() / 2 + 1] ^= 0x5A;
    const struct {
        const char* what;
        std::string block;
        bool accepted;
    } cases[] = {
        {"exact", Pack(program, size), true},
        {"lower-case magic", Pack(program, size, "qvzb"), true},
        {"empty content", Pack("", 0), true},
        {"stated size too small", Pack(program, size - 1), false},
        {"stated size too large", Pack(program, size + 1), false},
        {"damaged stream", damaged, false},
        {"other magic", Pack(program, size, "QVZX"), false},
        {"header only", std::string("QVZB\0\0\0", 7), false},
        {"stated size beyond what the stream can hold", Pack("tiny", 200u * 1024u * 1024u), false},
    };
    // The header takes eight bytes, so the block of seven ends inside it.
    for (const auto& c : cases) {
        std::string content, error;
        EXPECT_EQ(swinstall::DecodeQvzb(c.block.data(), c.block.size(), content, error), c.accepted)
            << c.what << ": " << error;
        if (c.accepted) {
            EXPECT_EQ(content.size(), c.block == Pack("", 0) ? 0u : program.size()) << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(QvzbResource, DamagedBlockWritesNoFile) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "sw-qvzb-test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "UnInstall").string();
    std::string block = Pack("program bytes", 13);
    // The last four bytes of a zlib stream are its checksum, so this change leaves the compressed
    // data whole and only the checksum disagrees.
    block[block.size() - 2] ^= 0x77;
    std::string error;
    EXPECT_FALSE(swinstall::DecodeQvzbToFile(block.data(), block.size(), path, 0755, error));
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing is left behind";

    const std::string good = Pack("program bytes", 13);
    ASSERT_TRUE(swinstall::DecodeQvzbToFile(good.data(), good.size(), path, 0755, error)) << error;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "program bytes");
    // The mask keeps the permission bits alone, which must then be exactly 0755.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, static_cast<fs::perms>(0755));
    fs::remove_all(folder);
}

}  // namespace
