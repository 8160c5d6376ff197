/*
 * Turns sample buffers, audio files and MP3 bytes into entries of the inherited queue. A file that
 * is missing or of another extension still queues an empty buffer, while PushMP3 queues nothing
 * when decoding yields no samples.
 */
#include "services/audio/AudioQueue.h"

#include "services/audio/FileToVector.h"

namespace core::audio {

namespace {
constexpr unsigned WavHead = 44;
}

bool AudioQueue::Push(std::vector<short>&& samples)
{
   // Read before the move, which hands the samples to the queue.
   const bool any = !samples.empty();
   ThreadSafeQueue::Push(std::move(samples));
   return any;
}

bool AudioQueue::Push(const std::filesystem::path& file)
{
   const std::filesystem::path extension = file.extension();
   std::vector<short> samples;
   if (extension == ".wav") {
      samples = common::container::FileToVector<short>(file, WavHead);
   } else if (extension == ".pcm" || extension == ".s16") {
      samples = common::container::FileToVector<short>(file, 0);
   } else if (extension == ".mp3") {
      // Copied, since the decoder reuses this vector.
      const std::vector<short>& decoded = m_decoder.Decode(file);
      samples.assign(decoded.begin(), decoded.end());
   }
   return Push(std::move(samples));
}

bool AudioQueue::PushMP3(std::span<const unsigned char> mp3)
{
   const std::vector<short>& decoded = m_decoder.Decode(mp3);
   if (decoded.empty()) {
      return false;
   }
   return Push(std::vector<short>(decoded.begin(), decoded.end()));
}

} // namespace core::audio
