/*
 * Decodes an MP3 held in memory with libmad, frame by frame, appending the samples of each frame
 * to one output vector. The file overload maps the file and passes the mapping to the span
 * overload, so both share the stream state and the output, and a new call overwrites the result of
 * the one before.
 */
#include "services/audio/MadDecode.h"

#include "foundation/log/Log.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::audio {

namespace {
// About 11.3 seconds of sound at 44100 Hz; clear() keeps the capacity, so longer sounds alone make
// the vector grow.
constexpr std::size_t Reserved = 500000;
}

MadDecode::MadDecode()
{
   mad_stream_init(&m_stream);
   mad_frame_init(&m_frame);
   mad_synth_init(&m_synth);
   m_output.reserve(Reserved);
}

MadDecode::~MadDecode()
{
   mad_frame_finish(&m_frame);
   mad_stream_finish(&m_stream);
}

// Rounds by adding half an output step, clips, then shifts libmad's 28 fraction bits down to 15.
// Half scale, 1 << 27, becomes 16384; full scale is clipped to (1 << 28) - 1 and becomes 32767.
// Clipping comes after rounding, so that the rounding cannot carry a loud sample to 32768, which a
// short does not hold.
int MadDecode::ScaleToSigned16(int sample) noexcept
{
   sample += 1 << (MAD_F_FRACBITS - 16);
   sample = std::clamp(sample, -static_cast<int>(MAD_F_ONE), static_cast<int>(MAD_F_ONE) - 1);
   return sample >> (MAD_F_FRACBITS + 1 - 16);
}

const std::vector<short>& MadDecode::Decode(std::span<const unsigned char> data)
{
   m_output.clear();
   mad_stream_buffer(&m_stream, data.data(), data.size());
   // libmad needs a few zero bytes behind the last frame to decode it: the
   // tail goes through a copy with that guard.
   std::vector<unsigned char> tail;
   for (;;) {
      if (mad_frame_decode(&m_frame, &m_stream) == 0) {
         mad_synth_frame(&m_synth, &m_frame);
         if (!Output(m_frame.header, m_synth.pcm)) {
            m_output.clear();
            break;
         }
         continue;
      }
      if (MAD_RECOVERABLE(m_stream.error)) {
         TARVO_WARN(services, "MAD: recoverable {}", mad_stream_errorstr(&m_stream));
         if (m_stream.error == MAD_ERROR_LOSTSYNC) {
            continue; // an ID3 tag or junk between frames
         }
         m_output.clear();
         break;
      }
      if (m_stream.error == MAD_ERROR_BUFLEN) {
         const unsigned char* next = m_stream.next_frame;
         // An empty tail means the guarded copy was not used yet. The second time the buffer runs
         // out is the real end, and the samples decoded so far are kept.
         if (tail.empty() && next != nullptr && next < m_stream.bufend) {
            tail.assign(next, m_stream.bufend);
            tail.resize(tail.size() + MAD_BUFFER_GUARD, 0);
            mad_stream_buffer(&m_stream, tail.data(), tail.size());
            continue;
         }
         break;
      }
      TARVO_WARN(services, "MAD: decode error: {}", mad_stream_errorstr(&m_stream));
      m_output.clear();
      break;
   }
   // The stream must not point at the tail once it is gone.
   mad_stream_buffer(&m_stream, nullptr, 0);
   return m_output;
}

const std::vector<short>& MadDecode::Decode(const std::filesystem::path& file)
{
   // Cleared here too, so that a file that fails to open does not return the previous sound.
   m_output.clear();
   const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
   if (fd < 0) {
      TARVO_WARN(services, "MadDecode: Failed to open '{}'.", file.string());
      return m_output;
   }
   struct stat info
   {
   };
   // An empty file is left out because mmap refuses a length of zero.
   if (::fstat(fd, &info) == 0 && info.st_size > 0) {
      const auto size = static_cast<std::size_t>(info.st_size);
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) {
         // The samples land in m_output, so the mapping can go right after.
         Decode(std::span<const unsigned char>(static_cast<const unsigned char*>(map), size));
         ::munmap(map, size);
      }
   }
   ::close(fd);
   return m_output;
}

bool MadDecode::Output(const mad_header& header, const mad_pcm& pcm)
{
   // Checked for each frame: a change of rate midway makes Decode drop the whole sound.
   if (header.samplerate != SampleRate) {
      // Played as it is it would sound at the wrong pitch.
      TARVO_WARN(services, "MAD: sample rate {} Hz refused, {} Hz only.", header.samplerate, SampleRate);
      return false;
   }
   const mad_fixed_t* left = pcm.samples[0];
   if (pcm.channels == 2) {
      // Mixed down to the one channel of the stream, in fixed point.
      const mad_fixed_t* right = pcm.samples[1];
      for (unsigned i = 0; i < pcm.length; ++i) {
         m_output.push_back(static_cast<short>(ScaleToSigned16((left[i] + right[i]) / 2)));
      }
   } else {
      for (unsigned i = 0; i < pcm.length; ++i) {
         m_output.push_back(static_cast<short>(ScaleToSigned16(left[i])));
      }
   }
   return true;
}

} // namespace common::audio
