/*
 * Plays the queued buffers on one thread, in pieces of at most a period, to ALSA or to the given
 * writer, and sets the mixer volume. The device is opened before the thread starts, so Loop finds
 * m_pcm and m_periodSize settled; from then on the thread alone uses the PCM, and closes it on its
 * way out. Producers reach it through the inherited queue. Each volume change opens a mixer of its
 * own and so shares no ALSA handle with the thread.
 */
#include "services/audio/Player.h"

#include "foundation/log/Log.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace core::audio {

namespace {

// How long a sound may go without a single frame accepted before the rest of it is dropped.
constexpr std::uint32_t GiveUpMs = 500;
// With periods of 1024 frames this asks for a buffer of 8192 frames, about 186 ms at 44100 Hz.
constexpr unsigned BufferPeriods = 8;

// One player at a time owns the stream and its thread.
std::atomic<bool> g_running{false};

std::uint32_t NowMs()
{
   timespec t{};
   ::clock_gettime(CLOCK_MONOTONIC, &t);
   return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// nanosleep writes the time left back into t, so a signal does not cut the sleep short. The whole
// wait goes into the nanoseconds field, so ms must stay below 1000.
void SleepMs(long ms)
{
   timespec t{0, ms * 1000000};
   while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
   }
}

// A mixer on "default" with its simple elements loaded; null when there is
// none (no card, no control).
snd_mixer_t* OpenMixer()
{
   snd_mixer_t* mixer = nullptr;
   if (snd_mixer_open(&mixer, 0) < 0) {
      return nullptr;
   }
   if (snd_mixer_attach(mixer, "default") < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0
       || snd_mixer_load(mixer) < 0) {
      snd_mixer_close(mixer);
      return nullptr;
   }
   return mixer;
}

// Null when the mixer has no such element. The element belongs to the mixer and must not be used
// after snd_mixer_close.
snd_mixer_elem_t* FindElement(snd_mixer_t* mixer, const char* name)
{
   snd_mixer_selem_id_t* id = nullptr;
   snd_mixer_selem_id_alloca(&id);
   snd_mixer_selem_id_set_index(id, 0);
   snd_mixer_selem_id_set_name(id, name);
   return snd_mixer_find_selem(mixer, id);
}

} // namespace

Player::Player(update::ModelData::CPU cpu)
{
   Start(cpu);
}

Player::Player(update::ModelData::CPU cpu, Writer writer) : m_writer(std::move(writer))
{
   Start(cpu);
}

void Player::Start(update::ModelData::CPU cpu)
{
   bool expected = false;
   // The exchange lets one player through. A refused one gets no thread and no PCM: IsPlaying
   // stays false, and what is pushed to it stays in its queue.
   if (!g_running.compare_exchange_strong(expected, true)) {
      TARVO_WARN(services, "One player thread is already running.");
      return;
   }
   Initialize(cpu);
   // Started last, because Loop reads what Initialize has set.
   m_thread = std::jthread([this](std::stop_token stop) { Loop(std::move(stop)); });
}

Player::~Player()
{
   // A joinable thread also marks the player that holds g_running, so a refused player does not
   // release it for the other. The flag falls after the join, when Loop has closed the PCM, so the
   // next player does not open the device too early.
   if (m_thread.joinable()) {
      m_thread.request_stop();
      m_thread.join();
      g_running = false;
   }
}

void Player::Initialize(update::ModelData::CPU cpu)
{
   switch (cpu) {
   // For any other CPU the name stays empty and ChangeVolume does nothing.
   case update::ModelData::CPU::A20: m_mixerElement = "Power Amplifier"; break;
   case update::ModelData::CPU::PC: m_mixerElement = "Master"; break;
   default: break;
   }
   if (m_writer) {
      return; // the writer stands in for the device
   }
   int r = snd_pcm_open(&m_pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
   if (r < 0) {
      // Null tells Loop that there is no device.
      m_pcm = nullptr;
      TARVO_WARN(services, "ALSA Unable to open pcm device. Error {}", snd_strerror(r));
      return;
   }
   snd_pcm_hw_params_t* params = nullptr;
   snd_pcm_hw_params_alloca(&params);
   r = snd_pcm_hw_params_any(m_pcm, params);
   if (r < 0) {
      TARVO_WARN(services, "ALSA Broken configuration. No PCM. Error {}", snd_strerror(r));
      return;
   }
   snd_pcm_hw_params_set_access(m_pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
   snd_pcm_hw_params_set_format(m_pcm, params, SND_PCM_FORMAT_S16_LE);
   snd_pcm_hw_params_set_channels(m_pcm, params, 1);
   unsigned rate = 44100;
   snd_pcm_hw_params_set_rate_near(m_pcm, params, &rate, nullptr);
   snd_pcm_uframes_t buffer = static_cast<snd_pcm_uframes_t>(BufferPeriods) * m_periodSize;
   snd_pcm_uframes_t period = m_periodSize;
   if (snd_pcm_hw_params_set_period_size_near(m_pcm, params, &period, nullptr) < 0) {
      TARVO_WARN(services, "Unable to set period size.");
      return;
   }
   m_periodSize = static_cast<unsigned>(period);
   if (snd_pcm_hw_params_set_buffer_size_near(m_pcm, params, &buffer) < 0) {
      TARVO_WARN(services, "Unable to set buffer size.");
      return;
   }
   r = snd_pcm_hw_params(m_pcm, params);
   if (r < 0) {
      TARVO_WARN(services, "unable to set hw parameters. Error {}", snd_strerror(r));
      return;
   }
   // Reads back what the device settled on, since the "near" calls may have moved the sizes. The
   // period is the largest piece SendFrames writes and the length of the silence.
   r = snd_pcm_hw_params_current(m_pcm, params);
   if (r < 0) {
      TARVO_WARN(services, "unable to read hw parameters. Error {}", snd_strerror(r));
      return;
   }
   snd_pcm_hw_params_get_period_size(params, &period, nullptr);
   snd_pcm_hw_params_get_buffer_size(params, &buffer);
   m_periodSize = static_cast<unsigned>(period);
   TARVO_OUT(services, "Audio Frames in period {}, buffer size {}.", m_periodSize, buffer);
}

void Player::InitMixer()
{
   snd_mixer_t* mixer = OpenMixer();
   if (mixer == nullptr) {
      return;
   }
   for (const char* name : {"Power Amplifier DAC", "Power Amplifier Mute"}) {
      // A card without one of these switches is left as it is.
      if (snd_mixer_elem_t* element = FindElement(mixer, name)) {
         snd_mixer_selem_set_playback_switch_all(element, 1);
      }
   }
   snd_mixer_close(mixer);
}

long Player::ScaleVolume(int percent, long maximum) noexcept
{
   // Multiplied before dividing, as percent / 100 would be 0 for anything under 100. With a
   // maximum of 63, 50 percent gives 3150 / 100 = 31, and 150 percent is clamped to give 63.
   return maximum * std::clamp(percent, 0, 100) / 100;
}

void Player::SetVolume(int percent)
{
   ChangeVolume(percent);
}

void Player::ChangeVolume(int percent)
{
   if (m_mixerElement.empty()) {
      return;
   }
   snd_mixer_t* mixer = OpenMixer();
   if (mixer == nullptr) {
      return;
   }
   if (snd_mixer_elem_t* element = FindElement(mixer, m_mixerElement.c_str())) {
      long minimum = 0;
      long maximum = 0;
      snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum);
      snd_mixer_selem_set_playback_volume_all(element, ScaleVolume(percent, maximum));
   }
   snd_mixer_close(mixer);
}

long Player::Write(const short* samples, unsigned long frames)
{
   if (m_writer) {
      return m_writer(samples, frames);
   }
   // Needs an open PCM; Loop's device flag keeps calls away when there is neither a PCM nor a
   // writer.
   return snd_pcm_writei(m_pcm, samples, frames);
}

void Player::Loop(std::stop_token stop)
{
   TARVO_OUT(services, "Starting audio thread.");
   const std::vector<short> silence(m_periodSize, 0);
   ::prctl(PR_SET_NAME, "TarvoAudio", 0, 0, 0);
   // Without a device the sounds are taken and dropped: nothing may write
   // to a PCM that did not open (and there is no card to switch on).
   const bool device = m_writer || m_pcm != nullptr;
   if (device) {
      InitMixer();
   }
   while (!stop.stop_requested()) {
      std::optional<std::vector<short>> buffer = WaitFor(stop, AUDIO_TIMEOUT);
      if (buffer) {
         unsigned index = 0;
         std::uint32_t t0 = NowMs();
         // Stop is not looked at in here: a sound under way is played to its end or until it
         // stalls, and the destructor's join waits for that. Sounds still queued at that point are
         // not played.
         while (device && index < buffer->size()) {
            const std::uint32_t now = NowMs();
            // The unsigned difference stays right when the counter wraps: from 4294967290 to 4 is
            // 10 ms.
            if (now - t0 >= GiveUpMs) {
               break;
            }
            const unsigned next = SendFrames(*buffer, index);
            // Progress restarts the stall clock, so the limit applies to a standstill and not to
            // the length of the sound.
            if (next != index) {
               index = next;
               t0 = now;
            }
         }
         // Goes straight to the next sound, with no silence between two that are queued.
         continue;
      }
      // WaitFor also comes back empty on a stop request, and then no more silence is due.
      if (stop.stop_requested()) {
         break;
      }
      if (device) {
         KeepAlive(silence);
      }
   }
   if (m_pcm != nullptr) {
      snd_pcm_close(m_pcm);
      m_pcm = nullptr;
   }
   TARVO_OUT(services, "Exit audio thread.");
}

// Writes one piece and returns the index of the next sample to send; an unchanged index means
// nothing was taken and Loop tries again. With a period of 1024, a sound of 2500 samples goes out
// as 1024, 1024 and 452. Samples and frames count the same because the stream is mono.
unsigned Player::SendFrames(const std::vector<short>& samples, unsigned index)
{
   const unsigned count = std::min<unsigned>(static_cast<unsigned>(samples.size()) - index, m_periodSize);
   const long n = Write(samples.data() + index, count);
   if (n > 0) {
      if (n < static_cast<long>(count)) {
         TARVO_WARN(services, "ALSA underrun write error. Sent {}, written {} frames.", count, n);
      }
      return index + static_cast<unsigned>(n);
   }
   if (n == -EAGAIN) {
      TARVO_WARN(services, "ALSA: again");
      // Keeps the retries from spinning while the device is full.
      SleepMs(10);
      return index;
   }
   // An underrun: the PCM has to be prepared before it takes frames again, and the same piece is
   // then resent.
   if (n == -EPIPE) {
      if (m_pcm != nullptr) {
         snd_pcm_prepare(m_pcm);
      }
      return index;
   }
   TARVO_WARN(services, "ALSA strange error: size {}, pos {}, sent {}, written {}.", samples.size(), index, count, n);
   if (m_pcm != nullptr) {
      snd_pcm_recover(m_pcm, static_cast<int>(n), 0); // not silent: ALSA tells what it recovered from
   } else {
      SleepMs(10);
   }
   return index;
}

void Player::KeepAlive(const std::vector<short>& silence)
{
   // A negative count means the stream is in an error state, such as an underrun during the wait.
   // The result of the write below is not used; the next idle timeout writes again.
   if (m_pcm != nullptr && snd_pcm_avail(m_pcm) < 0) {
      snd_pcm_prepare(m_pcm);
   }
   Write(silence.data(), silence.size());
}

} // namespace core::audio
