#pragma once

#include "services/audio/MadDecode.h"
#include "services/audio/ThreadSafeQueue.h"

#include <filesystem>
#include <span>
#include <vector>

namespace core::audio {

// The sounds to play, one sample buffer each (signed 16-bit, mono, 44100
// Hz), taken in order by the player's thread. The producers run on the GUI
// thread: MP3 is decoded there, with the one decoder.
class AudioQueue : public parallel::ThreadSafeQueue<std::vector<short>>
{
public:
   // False for an empty buffer (queued all the same, it plays as nothing).
   bool Push(std::vector<short>&& samples);
   // ".wav" (a canonical 44-byte head), ".pcm" and ".s16" (raw samples) or
   // ".mp3", the extension compared exactly; false when nothing came of it.
   bool Push(const std::filesystem::path& file);
   // False when nothing was decoded.
   bool PushMP3(std::span<const unsigned char> mp3);

private:
   common::audio::MadDecode m_decoder;
};

} // namespace core::audio
