#include "services/audio/AudioQueue.h"

namespace core::audio {

void AudioQueue::SetOutput(FileOutput files, BytesOutput mp3)
{
   std::lock_guard lock(m_mutex);
   m_files = std::move(files);
   m_mp3 = std::move(mp3);
}

void AudioQueue::Push(const std::filesystem::path& file)
{
   FileOutput output;
   {
      std::lock_guard lock(m_mutex);
      m_pushed.push_back(file);
      output = m_files;
   }
   if (output) {
      output(file);
   }
}

bool AudioQueue::PushMP3(std::span<const std::uint8_t> bytes)
{
   BytesOutput output;
   {
      std::lock_guard lock(m_mutex);
      output = m_mp3;
   }
   return output && !bytes.empty() && output(bytes);
}

std::vector<std::filesystem::path> AudioQueue::GetPushed() const
{
   std::lock_guard lock(m_mutex);
   return m_pushed;
}

} // namespace core::audio
