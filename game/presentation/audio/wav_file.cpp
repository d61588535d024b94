// RIFF/WAVE writer, little-endian, one channel.
#include "game/presentation/audio/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace bramble::audio {

namespace {

// Shifting sends the low byte out first whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::vector<char>& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters and leaves out the literal's closing zero, so `tag` must hold at
// least four.
void putTag(std::vector<char>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

} // namespace

bool writeWav(const std::string& path, std::span<const float> samples, int sampleRate,
              WavFormat format) {
    const bool isFloat = format == WavFormat::Float32;
    const std::uint16_t bytesPer = isFloat ? 4 : 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPer);

    std::vector<char> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // This size leaves out the tag and the size field itself, 8 of the 44 header bytes. 100
    // samples of 16 bits give 200 data bytes and 236 here.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, isFloat ? 3 : 1); // IEEE float or PCM
    put16(b, 1);
    put32(b, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 48000 samples at 2 bytes each give 96000. With one channel, a frame is as
    // large as a sample.
    put32(b, static_cast<std::uint32_t>(sampleRate) * bytesPer);
    put16(b, bytesPer);
    put16(b, static_cast<std::uint16_t>(bytesPer * 8));
    putTag(b, "data");
    put32(b, dataBytes);
    for (float s : samples) {
        if (isFloat) {
            std::uint32_t bits = 0;
            static_assert(sizeof bits == sizeof s);
            std::memcpy(&bits, &s, sizeof bits);
            put32(b, bits);
        } else {
            // Clamping first keeps the scaled value within the 16-bit range, so the cast cannot
            // wrap: 1.5 is clipped to 1 and stored as 32767.
            const float c = std::clamp(s, -1.0f, 1.0f);
            const auto v = static_cast<std::int16_t>(std::lrint(c * 32767.0f));
            put16(b, static_cast<std::uint16_t>(v));
        }
    }

    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

} // namespace bramble::audio
