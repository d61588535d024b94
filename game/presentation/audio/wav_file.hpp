// Writing rendered sound to a WAV file (16-bit PCM or 32-bit float), for the offline tool
// and for listening to what the tests render.
#pragma once

#include <span>
#include <string>

namespace bramble::audio {

enum class WavFormat { Pcm16, Float32 };

// Mono samples at `sampleRate`; returns false when the file cannot be written.
bool writeWav(const std::string& path, std::span<const float> samples, int sampleRate,
              WavFormat format);

} // namespace bramble::audio
