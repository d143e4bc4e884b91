// Detached Ed25519 signatures of whole files: only the signature of these
// bytes by this key passes, and the release step's signer makes one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/FileSignature.h"
#include "platform/support/Programs.h"

namespace {

namespace fs = std::filesystem;

// Each object gets a new random key pair. libsodium has to be initialised first, so make one in a
// test body, after SetUp has run.
struct SigningKey {
    SigningKey() { crypto_sign_keypair(publicKey.data(), secretKey); }
    std::string Sign(const std::string& bytes) const
    {
        unsigned char signature[crypto_sign_BYTES];
        // The length output may be null because a detached signature has the fixed size
        // crypto_sign_BYTES.
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey);
        // The size is passed explicitly, as the raw signature may contain zero bytes that would
        // cut a C string short.
        return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
    }
    swplatform::SignaturePublicKey publicKey{};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

void Write(const fs::path& path, const std::string& bytes)
{
    // Truncating matters: the cases write different lengths to the same path, and leftover bytes
    // would change what is checked.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class FileSignatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init gives 0 the first time, 1 when it has already run and -1 on failure, so
        // later tests in this process pass as well.
        ASSERT_GE(sodium_init(), 0);
        // The process id keeps parallel runs apart, but tests in one process share the name, so
        // TearDown has to clear the folder between them.
        m_dir = fs::temp_directory_path() / ("sw-signature-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(FileSignatureTest, OnlyTheSignatureOfTheseBytesByThisKeyPasses)
{
    const SigningKey key;
    const SigningKey other;
    // The changed byte in the cases below is the very last one, so a check that stopped before the
    // end of the file would miss it.
    const std::string bytes = "installer " + std::string(100000, 'i');
    const std::string good = key.Sign(bytes);
    using swplatform::SignatureCheck;
    // A signature of the right length that does not match is Invalid. One that is a byte too short
    // or too long counts as Missing, just like an absent file.
    const struct {
        const char* what;
        std::string file;       // the file's bytes
        std::string signature;  // the .sig's bytes
        bool signatureFile;
        SignatureCheck expected;
    } cases[] = {
        {"the signature of the bytes", bytes, good, true, SignatureCheck::Valid},
        {"an empty file signed", std::string(), key.Sign(std::string()), true, SignatureCheck::Valid},
        {"another key's signature", bytes, other.Sign(bytes), true, SignatureCheck::Invalid},
        {"one byte changed", bytes.substr(0, bytes.size() - 1) + "j", good, true, SignatureCheck::Invalid},
        {"one byte more", bytes + "i", good, true, SignatureCheck::Invalid},
        {"a flipped signature bit", bytes, std::string(1, static_cast<char>(good[0] ^ 1)) + good.substr(1), true,
         SignatureCheck::Invalid},
        {"no signature file", bytes, std::string(), false, SignatureCheck::Missing},
        {"a short signature", bytes, good.substr(1), true, SignatureCheck::Missing},
        {"a long signature", bytes, good + "x", true, SignatureCheck::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(m_dir / "update", c.file);
        // The previous case may have left its signature here, which would spoil the case that
        // needs none. Removing a file that is not there is no error.
        fs::remove(m_dir / "update.sig");
        if (c.signatureFile)
            Write(m_dir / "update.sig", c.signature);
        std::string error;
        EXPECT_EQ(swplatform::CheckFileSignature((m_dir / "update").string(), (m_dir / "update.sig").string(),
                                                 key.publicKey, error),
                  c.expected);
        // The error text must be empty for Valid and filled for every other outcome.
        EXPECT_EQ(error.empty(), c.expected == SignatureCheck::Valid) << error;
    }
    // A file behind a link is not read.
    Write(m_dir / "real", bytes);
    // This signature does match the bytes behind the link, so following the link would give Valid;
    // Unreadable shows that the link itself is refused.
    Write(m_dir / "update.sig", good);
    // create_symlink fails on an existing name, so the last case's file has to go first.
    fs::remove(m_dir / "update");
    fs::create_symlink(m_dir / "real", m_dir / "update");
    std::string error;
    EXPECT_EQ(swplatform::CheckFileSignature((m_dir / "update").string(), (m_dir / "update.sig").string(),
                                             key.publicKey, error),
              SignatureCheck::Unreadable);
}

// The release step signs with a key read from outside the tree; what it
// writes is what the editor accepts, with the public half it printed.
TEST_F(FileSignatureTest, TheReleaseSignerMakesWhatTheCheckAccepts)
{
    const std::string python = swtest::FindProgram("python3");
    ASSERT_FALSE(python.empty());
    const std::string script = std::string(SW_SOURCE_DIR) + "/scripts/sign-update.py";
    const fs::path printed = m_dir / "public.txt";
    // The script's standard output goes to a file, from which the public key is read once the
    // script has ended.
    const pid_t made = swtest::SpawnProgram({python, script, "--new-key", (m_dir / "secret.key").string()},
                                            {{1, printed, O_WRONLY | O_CREAT | O_TRUNC}});
    ASSERT_EQ(swtest::WaitExitStatus(made), 0);
    std::ifstream in(printed);
    std::string hex;
    in >> hex;
    swplatform::SignaturePublicKey key{};
    ASSERT_TRUE(swplatform::ParseSignaturePublicKey(hex, key)) << hex;
    // The secret key must be readable and writable by its owner and nobody else.
    EXPECT_EQ(fs::status(m_dir / "secret.key").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    Write(m_dir / "Install", "the installer " + std::string(5000, 'z'));
    // The script gets just the key and the file; it has to put the signature beside the file as
    // "Install.sig", where the check looks for it.
    ASSERT_EQ(swtest::RunProgram(python, {script, (m_dir / "secret.key").string(), (m_dir / "Install").string()},
                                 m_dir / "sign.txt"),
              0);
    std::string error;
    EXPECT_EQ(swplatform::CheckFileSignature((m_dir / "Install").string(), (m_dir / "Install.sig").string(), key,
                                             error),
              swplatform::SignatureCheck::Valid)
        << error;
}

}  // namespace
