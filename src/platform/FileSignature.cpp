/*
 * Checks a detached signature by loading the signature file and then the signed file into memory
 * and handing both to libsodium with the key. ReadWhole serves both reads, each with its own size
 * limit, and leaves the reason for a failure in the error text. The key is parsed separately from
 * hexadecimal text.
 */
#include "platform/FileSignature.h"

#include <sodium.h>

#include <string_view>
#include <vector>

#include "platform/FileIo.h"

namespace swplatform {

namespace {

// The whole file, refused past `limit` bytes before more is read.
bool ReadWhole(const std::string& path, std::uint64_t limit, std::vector<unsigned char>& bytes, std::string& error)
{
    bytes.clear();
    ScopedFileHandle handle;
    if (const std::error_code opened = OpenForReading(path, handle)) {
        error = path + ": " + opened.message();
        return false;
    }
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if (const std::error_code read = ReadSome(handle, buffer, sizeof buffer, got)) {
            error = path + ": " + read.message();
            return false;
        }
        if (got == 0)
            return true;
        // Tested before the insert, so the vector never grows past the limit; a file of exactly
        // that many bytes is accepted.
        if (bytes.size() + got > limit) {
            error = path + ": larger than the " + std::to_string(limit) + " bytes a signed file may have";
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseSignaturePublicKey(const std::string& hex, SignaturePublicKey& key)
{
    if (hex.size() != 2 * kSignaturePublicKeyBytes)
        return false;
    // The length test above keeps 2 * i + 1 inside the text. "3f" becomes 3 * 16 + 15 = 63. A bad
    // digit stops the loop with the earlier bytes of the key already overwritten, so the key is
    // meaningful only after true.
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

SignatureCheck CheckFileSignature(const std::string& filePath, const std::string& signaturePath,
                                  const SignaturePublicKey& key, std::string& error)
{
    error.clear();
    // Repeated calls are fine: sodium_init returns 1 when the library is already set up, and only
    // a negative value is a failure.
    if (sodium_init() < 0) {
        error = "the signature library could not be started";
        return SignatureCheck::Unreadable;
    }
    std::vector<unsigned char> signature;
    // One byte more than a signature, so that a longer file is told apart.
    if (!ReadWhole(signaturePath, kSignatureBytes + 1, signature, error) || signature.size() != kSignatureBytes) {
        // A file that was read but has the wrong size, 10 or 65 bytes for instance, leaves the
        // error empty; a longer one was already described by ReadWhole.
        if (error.empty())
            error = signaturePath + ": not a signature of " + std::to_string(kSignatureBytes) + " bytes";
        return SignatureCheck::Missing;
    }
    std::vector<unsigned char> content;
    if (!ReadWhole(filePath, kMaxSignedFileBytes, content, error))
        return SignatureCheck::Unreadable;
    if (crypto_sign_verify_detached(signature.data(), content.data(), content.size(), key.data()) != 0) {
        error = filePath + ": the signature does not match";
        return SignatureCheck::Invalid;
    }
    return SignatureCheck::Valid;
}

}  // namespace swplatform
