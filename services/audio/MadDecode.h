#pragma once

#include <mad.h>

#include <filesystem>
#include <span>
#include <vector>

namespace common::audio {

// MP3 to signed 16-bit mono samples at 44100 Hz with libmad. A stereo stream
// is mixed down ((left + right) / 2); a stream at another rate is refused
// (nothing is resampled). One decoder serves one thread at a time; the
// output is reused by every Decode.
class MadDecode
{
public:
   static constexpr unsigned SampleRate = 44100;

   MadDecode();
   ~MadDecode();
   MadDecode(const MadDecode&) = delete;
   MadDecode& operator=(const MadDecode&) = delete;

   // Valid until the next Decode; empty on any error.
   const std::vector<short>& Decode(std::span<const unsigned char> data);
   const std::vector<short>& Decode(const std::filesystem::path& file);

   static int ScaleToSigned16(int sample) noexcept;

private:
   // False when the frame is refused.
   bool Output(const mad_header& header, const mad_pcm& pcm);

   mad_stream m_stream;
   mad_frame m_frame;
   mad_synth m_synth;
   std::vector<short> m_output;
};

} // namespace common::audio
