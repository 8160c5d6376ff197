#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace core::audio {

// The queue of sounds to play. The player thread with its decoders comes
// with the audio output; until then a sound is handed to the output seam,
// which the program or a test installs (without one it is dropped).
class AudioQueue
{
public:
   using FileOutput = std::function<void(const std::filesystem::path&)>;
   using BytesOutput = std::function<bool(std::span<const std::uint8_t>)>;

   void SetOutput(FileOutput files, BytesOutput mp3 = {});

   // Any thread.
   void Push(const std::filesystem::path& file);
   // False when nothing was played (no output or nothing decoded).
   bool PushMP3(std::span<const std::uint8_t> bytes);

   // The sounds pushed so far, in order.
   std::vector<std::filesystem::path> GetPushed() const;

private:
   mutable std::mutex m_mutex;
   FileOutput m_files;
   BytesOutput m_mp3;
   std::vector<std::filesystem::path> m_pushed;
};

} // namespace core::audio
