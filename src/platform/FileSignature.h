// Detached Ed25519 signatures of whole files (libsodium): the form in which a
// downloaded program proves who made it before it is started. The signature
// is the 64 raw bytes the signing step wrote beside the file; the public key
// is the 32 raw bytes of the signer's key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace swplatform {

inline constexpr std::size_t kSignatureBytes = 64;
inline constexpr std::size_t kSignaturePublicKeyBytes = 32;
// Files above this are refused before they are read.
inline constexpr std::uint64_t kMaxSignedFileBytes = 1024ull * 1024 * 1024;

using SignaturePublicKey = std::array<unsigned char, kSignaturePublicKeyBytes>;

enum class SignatureCheck {
    Valid,
    Missing,   // the signature file is absent or not exactly 64 bytes
    Invalid,   // the signature does not match the file and the key
    Unreadable,  // the file could not be read (or is too large)
};

// Checks `signaturePath` against the bytes of `filePath` and `key`. Both files
// are read without following a final symbolic link; `error` names what failed.
SignatureCheck CheckFileSignature(const std::string& filePath, const std::string& signaturePath,
                                  const SignaturePublicKey& key, std::string& error);

// The key of 64 hexadecimal digits; false for any other text.
bool ParseSignaturePublicKey(const std::string& hex, SignaturePublicKey& key);

}  // namespace swplatform
