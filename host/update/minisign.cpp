// minisign signature checks over libsodium.
#include "host/update/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace bramble {

namespace {

// Parses minisign keys and signatures and verifies data against them with libsodium. Text is first
// brought to its plain form, split into lines and decoded from Base64 into fixed-size fields. Both
// verify functions then compare key ids, check the signature over the data or its hash, and pass
// the result to finish, which also checks the trusted comment. A result becomes ok only in finish,
// after both signatures have verified.
constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment:";
constexpr std::string_view TRUSTED_PREFIX = "trusted comment: ";

void sodiumReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        // sodium_init returns 1 when the library is already initialised, so only negative values
        // are failures. If this throws, call_once leaves the flag unset and the next call tries
        // again.
        if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() &&
           (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    return s;
}

// Splits text into views that point into it, so the text must outlive them. Trailing blank lines
// are dropped but inner ones stay and count: "a\r\n\nb\n\n" gives "a", "" and "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    while (!out.empty() && trim(out.back()).empty()) out.pop_back();
    return out;
}

// The text itself when it looks like a minisign file, else the Base64-decoded text when that
// does. Manifests and build settings carry the Base64 form.
std::optional<std::string> minisignText(std::string_view text) {
    text = trim(text);
    if (text.starts_with(UNTRUSTED_PREFIX)) return std::string(text);
    // A bare key line is also valid Base64, but what it decodes to lacks the comment prefix, so it
    // yields nothing here and the key parser reads it directly.
    auto decoded = decodeBase64(text);
    if (decoded && trim(*decoded).starts_with(UNTRUSTED_PREFIX)) return *decoded;
    return std::nullopt;
}

struct ParsedSignature {
    bool prehashed = false;
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, crypto_sign_BYTES> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, crypto_sign_BYTES> globalSignature{};
};

std::optional<ParsedSignature> parseSignature(std::string_view signatureText, std::string& error) {
    auto text = minisignText(signatureText);
    if (!text) {
        error = "not a minisign signature";
        return std::nullopt;
    }
    auto ls = lines(*text);
    // The four lines are the untrusted comment, the signature, the trusted comment and the global
    // signature. Neither signature covers the first line, and its text is not kept.
    if (ls.size() != 4 || !ls[2].starts_with(TRUSTED_PREFIX)) {
        error = "malformed signature file";
        return std::nullopt;
    }
    auto sig = decodeBase64(trim(ls[1]));
    auto global = decodeBase64(trim(ls[3]));
    // The first blob is 2 algorithm bytes, 8 key id bytes and a 64-byte signature, 74 in all.
    // Checking the exact sizes here is what keeps the copies below within bounds.
    if (!sig || sig->size() != 2 + 8 + crypto_sign_BYTES || !global ||
        global->size() != crypto_sign_BYTES) {
        error = "malformed signature file";
        return std::nullopt;
    }
    ParsedSignature p;
    // The two algorithms differ only in the case of the second letter.
    if (sig->compare(0, 2, "Ed") == 0) {
        p.prehashed = false;
    } else if (sig->compare(0, 2, "ED") == 0) {
        p.prehashed = true;
    } else {
        error = "unsupported signature algorithm";
        return std::nullopt;
    }
    std::memcpy(p.keyId.data(), sig->data() + 2, 8);
    std::memcpy(p.signature.data(), sig->data() + 10, crypto_sign_BYTES);
    // The comment is not trimmed, because its exact bytes, trailing spaces included, are part of
    // what the global signature covers.
    p.trustedComment = std::string(ls[2].substr(TRUSTED_PREFIX.size()));
    std::memcpy(p.globalSignature.data(), global->data(), crypto_sign_BYTES);
    return p;
}

// Everything but the file signature itself: key id, then the trusted comment's signature.
SignatureCheck finish(const MinisignPublicKey& key, const ParsedSignature& sig, bool fileOk) {
    SignatureCheck r;
    if (!fileOk) {
        r.error = "signature does not match the file";
        return r;
    }
    // The signed message is the 64 signature bytes followed directly by the comment, so a
    // 20-character comment makes 84 bytes. This ties the comment to one file signature, and moving
    // it to another fails.
    std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
    global.insert(global.end(), sig.trustedComment.begin(), sig.trustedComment.end());
    if (crypto_sign_verify_detached(sig.globalSignature.data(), global.data(), global.size(),
                                    key.key.data()) != 0) {
        r.error = "trusted comment signature does not verify";
        return r;
    }
    r.ok = true;
    r.trustedComment = sig.trustedComment;
    return r;
}

// The id gives an early, clearer error when the keys differ. It proves nothing by itself, since
// the signatures are still checked against the full key.
bool keyMatches(const MinisignPublicKey& key, const ParsedSignature& sig, SignatureCheck& r) {
    if (sig.keyId != key.keyId) {
        r.error = "signed with another key";
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    sodiumReady();
    // Four characters give three bytes, and the extra three leave room for an incomplete group: 8
    // characters get 9 bytes, cut to the real length afterwards.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t len = 0;
    const char* end = nullptr;
    // With an end pointer given, decoding can stop at a foreign character and still report
    // success, so end must also reach the end of the text. No characters are ignored, which is why
    // callers trim whitespace first.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

std::string encodeBase64(std::span<const std::uint8_t> data) {
    sodiumReady();
    // The encoded length includes a terminating null, 5 for three bytes of data, and the resize
    // below removes it.
    std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data.data(), data.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::optional<MinisignPublicKey> MinisignPublicKey::parse(std::string_view text,
                                                          std::string* error) {
    auto fail = [&](const char* why) -> std::optional<MinisignPublicKey> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::string keyLine;
    if (auto file = minisignText(text)) {
        auto ls = lines(*file);
        if (ls.size() != 2) return fail("malformed public key file");
        keyLine = std::string(trim(ls[1]));
    } else {
        keyLine = std::string(trim(text));
    }
    auto raw = decodeBase64(keyLine);
    // A key is 2 algorithm bytes, 8 key id bytes and 32 key bytes, 42 in all.
    if (!raw || raw->size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES) return fail("not a public key");
    // Keys carry "Ed" for both signature forms; "ED" appears only in signatures.
    if (raw->compare(0, 2, "Ed") != 0) return fail("unsupported key algorithm");
    MinisignPublicKey k;
    std::memcpy(k.keyId.data(), raw->data() + 2, 8);
    std::memcpy(k.key.data(), raw->data() + 10, crypto_sign_PUBLICKEYBYTES);
    return k;
}

std::string MinisignPublicKey::keyIdHex() const {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string s;
    // minisign prints the id as a little-endian number, without leading zeros.
    for (int i = 7; i >= 0; --i) {
        s += HEX[keyId[i] >> 4];
        s += HEX[keyId[i] & 15];
    }
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : s.substr(first);
}

SignatureCheck verifyMinisign(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                              std::string_view signatureText) {
    sodiumReady();
    SignatureCheck r;
    auto sig = parseSignature(signatureText, r.error);
    // Whichever check fails has already put its reason in r, and ok is still false.
    if (!sig || !keyMatches(key, *sig, r)) return r;
    bool fileOk;
    if (sig->prehashed) {
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
        // The signature of the prehashed form covers this hash, not the data.
        crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
        fileOk = crypto_sign_verify_detached(sig->signature.data(), hash.data(), hash.size(),
                                             key.key.data()) == 0;
    } else {
        fileOk = crypto_sign_verify_detached(sig->signature.data(), data.data(), data.size(),
                                             key.key.data()) == 0;
    }
    return finish(key, *sig, fileOk);
}

SignatureCheck verifyMinisignFile(const MinisignPublicKey& key, const std::filesystem::path& file,
                                  std::string_view signatureText, std::uint64_t maxLegacyBytes) {
    sodiumReady();
    SignatureCheck r;
    auto sig = parseSignature(signatureText, r.error);
    if (!sig || !keyMatches(key, *sig, r)) return r;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        r.error = "cannot read the file";
        return r;
    }
    // A legacy signature covers the file's own bytes, and the verify call needs them in one piece,
    // so the file cannot be streamed.
    if (!sig->prehashed) {
        std::error_code ec;
        auto size = std::filesystem::file_size(file, ec);
        // The size is checked before the buffer is allocated. The limit does not apply to
        // prehashed signatures, whose files are read in 64 KiB pieces.
        if (ec || size > maxLegacyBytes) {
            r.error = ec ? "cannot read the file" : "file too large for a legacy signature";
            return r;
        }
        std::vector<std::uint8_t> data(size);
        // A short read, as when the file shrinks after its size was taken, makes the stream false
        // and is reported as an error. An empty file skips the read.
        if (size > 0 &&
            !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
            r.error = "cannot read the file";
            return r;
        }
        return verifyMinisign(key, data, signatureText);
    }
    crypto_generichash_state state;
    // The output length is part of BLAKE2b's parameters, so it must equal the length given to the
    // final call and the one verifyMinisign uses, or the hashes would differ.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        auto got = in.gcount();
        // The final short block sets the stream's fail state but still holds data, so it is hashed
        // before the loop ends.
        if (got > 0)
            crypto_generichash_update(&state, reinterpret_cast<unsigned char*>(buf.data()),
                                      static_cast<unsigned long long>(got));
    }
    // Without this check a read error would look like the end of the file and be reported as a
    // signature mismatch.
    if (in.bad()) {
        r.error = "cannot read the file";
        return r;
    }
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    bool fileOk = crypto_sign_verify_detached(sig->signature.data(), hash.data(), hash.size(),
                                              key.key.data()) == 0;
    return finish(key, *sig, fileOk);
}

} // namespace bramble
