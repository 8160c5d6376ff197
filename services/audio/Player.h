#pragma once

#include "services/audio/AudioQueue.h"
#include "services/update/ModelData.h"

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

typedef struct _snd_pcm snd_pcm_t;

namespace core::audio {

// The longest wait on the queue before a period of silence is written.
inline constexpr std::chrono::milliseconds AUDIO_TIMEOUT{40};

// The one playback stream: the thread "TarvoAudio" takes the queued sounds
// in order and writes them to the ALSA PCM "default"; between sounds it
// writes periods of silence so the stream keeps running. One player plays at
// a time: another made while it lives stays silent.
class Player : public AudioQueue
{
public:
   // Where the frames go in place of the sound card (tests): returns the
   // frames taken or a negative errno as the PCM write does.
   using Writer = std::function<long(const short* samples, unsigned long frames)>;

   explicit Player(update::ModelData::CPU cpu);
   Player(update::ModelData::CPU cpu, Writer writer);
   ~Player();
   Player(const Player&) = delete;
   Player& operator=(const Player&) = delete;

   // Percent of the mixer's range, clamped to 0..100; not stored.
   void SetVolume(int percent);
   // The mixer value for a percentage of a range's maximum.
   static long ScaleVolume(int percent, long maximum) noexcept;

   bool IsPlaying() const noexcept { return m_thread.joinable(); }
   unsigned GetPeriodSize() const noexcept { return m_periodSize; }

private:
   void Start(update::ModelData::CPU cpu);
   void Initialize(update::ModelData::CPU cpu);
   void InitMixer();
   void ChangeVolume(int percent);
   void Loop(std::stop_token stop);
   unsigned SendFrames(const std::vector<short>& samples, unsigned index);
   void KeepAlive(const std::vector<short>& silence);
   long Write(const short* samples, unsigned long frames);

   std::jthread m_thread;
   std::string m_mixerElement;
   snd_pcm_t* m_pcm = nullptr;
   unsigned m_periodSize = 1024;
   Writer m_writer;
};

} // namespace core::audio
