// Ogg Vorbis encoding, shared by the asset generators and the audio tests.
// It needs only libvorbisenc, so the generators stay free of the game.
#pragma once

#include <cstdint>
#include <vector>

namespace oggvorbis {

// Interleaved samples in -1..1 as one Ogg Vorbis stream at VBR `quality`.
// The caller picks the stream's serial number, so the same samples always
// give the same bytes. Empty when the encoder refuses the channels or rate.
std::vector<uint8_t> encode(const std::vector<float>& samples, int channels, int rate, float quality,
                            int serial);

} // namespace oggvorbis
