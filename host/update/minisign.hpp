// Checks minisign signatures with libsodium: the legacy form ("Ed", Ed25519 over the file) and
// the prehashed form ("ED", Ed25519 over the file's BLAKE2b-512), the key id, and the global
// signature that binds the trusted comment to the file signature. Keys and signature files are
// accepted as their usual text or as Base64 of that text (the form update manifests carry).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bramble {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};

    // Reads a public key given as the two-line key file, its key line alone, or Base64 of the
    // file. Nothing (and a reason in error) when it is not a minisign Ed25519 key.
    static std::optional<MinisignPublicKey> parse(std::string_view text,
                                                  std::string* error = nullptr);
    // The key id as minisign prints it (16 upper-case hex digits).
    std::string keyIdHex() const;
};

struct SignatureCheck {
    bool ok = false;
    std::string error;          // why it failed
    std::string trustedComment; // set only when ok: the text after "trusted comment: "
};

// Verifies bytes held in memory.
SignatureCheck verifyMinisign(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                              std::string_view signatureText);
// Verifies a file; prehashed signatures are checked while streaming, legacy ones read the file
// whole (at most maxLegacyBytes of it).
SignatureCheck verifyMinisignFile(const MinisignPublicKey& key, const std::filesystem::path& file,
                                  std::string_view signatureText,
                                  std::uint64_t maxLegacyBytes = 1ull << 30);

// Base64 (standard alphabet, padded) helpers shared by the update code and its tools.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::span<const std::uint8_t> data);

} // namespace bramble
