// The sound queue and its files, MP3 decoding against madplay (the same
// libmad), and the player thread: on ALSA with the "file" plugin over
// "null", which captures the exact samples written, and on a writer that
// stands in for a device refusing or taking less.

#include "services/audio/AudioQueue.h"
#include "services/audio/MadDecode.h"
#include "services/audio/Player.h"

#include "services/tests/support/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using servicestest::Has;
using namespace std::chrono_literals;
using CPU = update::ModelData::CPU;

// Waits for a condition the player's thread brings about.
bool WaitUntil(const std::function<bool()>& done)
{
   // The condition is tested before the deadline, so one that already holds returns at once. The
   // limit turns a player that hangs into a failed test instead of a test run that never ends.
   const auto deadline = std::chrono::steady_clock::now() + 30s;
   while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
         return false;
      }
      std::this_thread::sleep_for(2ms);
   }
   return true;
}

// Reads raw 16-bit samples in the machine's byte order and drops an odd last byte: 5 bytes give 2
// samples. A missing file gives an empty vector, so a capture can be polled before the player has
// created it.
std::vector<short> ReadSamples(const fs::path& file)
{
   std::ifstream in(file, std::ios::binary);
   const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   std::vector<short> samples(bytes.size() / 2);
   std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
   return samples;
}

void WriteBytes(const fs::path& file, std::size_t count, char value)
{
   // The temporary stream is closed at the end of the statement, so the file is complete when the
   // function returns.
   std::ofstream(file, std::ios::binary) << std::string(count, value);
}

// Gives each test a folder named after it, so that tests of this fixture do not meet each other's
// files, and holds the helpers that make sounds and compare samples.
class AudioFiles : public testing::Test
{
protected:
   void SetUp() override
   {
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "audio"
          / testing::UnitTest::GetInstance()->current_test_info()->name();
      // Clears what a run that broke off before TearDown may have left.
      fs::remove_all(dir);
      fs::create_directories(dir);
   }
   void TearDown() override { fs::remove_all(dir); }

   // A tone made by sox: mono or stereo, at a rate, as WAV.
   fs::path Tone(const std::string& name, int rate, int channels, double seconds = 0.5)
   {
      const fs::path wav = dir / (name + ".wav");
      // sox takes one sine per channel. The two stereo channels differ in pitch, so taking just
      // one of them would not match a true mix of both.
      const std::string remix = channels == 2 ? " sine 440 sine 660" : " sine 440";
      // Half volume puts the peaks near 16384, well above the 8000 that ExpectWithinOneLsb asks
      // for as proof of sound.
      const std::string command = "sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '"
                                + wav.string() + "' synth " + std::to_string(seconds) + remix + " vol 0.5";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      return wav;
   }
   // lame without its tag frame, with an ID3 tag in front.
   fs::path Mp3(const fs::path& wav)
   {
      fs::path mp3 = wav;
      mp3.replace_extension(".mp3");
      const std::string command = "lame --quiet -t --add-id3v2 --tt Tone '" + wav.string() + "' '" + mp3.string() + "'";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      return mp3;
   }
   std::vector<short> Reference(const fs::path& mp3, bool mono)
   {
      const fs::path raw = dir / "reference.raw";
      // Dithering is switched off with -d, as its noise would blur the comparison by sample; -m
      // makes madplay mix stereo down to one channel.
      const std::string command = std::string("madplay -Q -d -b 16 ") + (mono ? "-m " : "") + "-o 'raw:" + raw.string()
                                + "' '" + mp3.string() + "'";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      return ReadSamples(raw);
   }
   static std::vector<short> Take(core::audio::AudioQueue& queue)
   {
      // A zero timeout takes only what is already queued, and a default stop token never asks to
      // stop. An empty buffer and no buffer both return an empty vector; the expectation below
      // tells them apart.
      std::optional<std::vector<short>> buffer = queue.WaitFor(std::stop_token(), 0ms);
      EXPECT_TRUE(buffer.has_value());
      return buffer ? *buffer : std::vector<short>{};
   }
   static void ExpectWithinOneLsb(const std::vector<short>& ours, const std::vector<short>& reference)
   {
      // The loop indexes both vectors by the first one's size, so unequal lengths have to end the
      // helper here. ASSERT leaves only this helper, not the test that called it.
      ASSERT_EQ(ours.size(), reference.size());
      std::size_t worst = 0;
      for (std::size_t i = 0; i < ours.size(); ++i) {
         worst = std::max<std::size_t>(worst, static_cast<std::size_t>(std::abs(ours[i] - reference[i])));
      }
      // Two decoders may round the last bit differently, so a difference of 1 passes and 2 fails.
      EXPECT_LE(worst, 1u);
      EXPECT_TRUE(std::any_of(ours.begin(), ours.end(), [](short s) { return s > 8000; })); // not silence
   }

   fs::path dir;
};

TEST_F(AudioFiles, SoundFilesByTheirExactExtension)
{
   // The sizes sit on the edges: 44 bytes are a WAV header and no sound, 48 leave 4 bytes or 2
   // samples, a single raw byte is no sample, and 5 raw bytes are 2 samples with one byte over.
   // Bytes of value 1 make each sample 0x0101.
   WriteBytes(dir / "head.wav", 44, 'x');
   WriteBytes(dir / "one.wav", 48, '\x01');
   WriteBytes(dir / "x.WAV", 48, '\x01');
   WriteBytes(dir / "x.ogg", 48, '\x01');
   WriteBytes(dir / "byte.pcm", 1, '\x01');
   WriteBytes(dir / "odd.s16", 5, '\x01');
   const struct
   {
      const char* name;
      std::size_t samples;
   } cases[] = {
      {"head.wav", 0}, {"one.wav", 2}, {"x.WAV", 0}, {"x.ogg", 0}, {"byte.pcm", 0}, {"odd.s16", 2},
   };
   core::audio::AudioQueue queue;
   for (const auto& c : cases) {
      // Push answers whether there was sound, not whether something was queued. Taking the buffer
      // each time keeps the next case from reading this one's.
      EXPECT_EQ(queue.Push(dir / c.name), c.samples > 0) << c.name;
      const std::vector<short> samples = Take(queue); // queued even when empty
      EXPECT_EQ(samples.size(), c.samples) << c.name;
      EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](short s) { return s == 0x0101; })) << c.name;
   }
   testing::internal::CaptureStderr();
   EXPECT_FALSE(queue.Push(dir / "missing.wav"));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "File '" + (dir / "missing.wav").string() + "' does not exist.\n");
   // A missing file queues an empty buffer as well, after its message.
   EXPECT_TRUE(Take(queue).empty());
}

TEST_F(AudioFiles, Mp3BehindAnId3TagDecodesAsMadplayDoes)
{
   if (!Has("sox") || !Has("lame") || !Has("madplay")) {
      GTEST_SKIP() << "sox, lame or madplay not installed";
   }
   const fs::path mp3 = Mp3(Tone("mono", 44100, 1));
   const std::vector<short> reference = Reference(mp3, false);
   core::audio::AudioQueue queue;
   testing::internal::CaptureStderr();
   EXPECT_TRUE(queue.Push(mp3));
   // The tag in front is not audio, so the decoder is expected to report a recoverable error and
   // carry on to the first frame.
   EXPECT_NE(testing::internal::GetCapturedStderr().find("MAD: recoverable "), std::string::npos);
   ExpectWithinOneLsb(Take(queue), reference);

   // The same bytes held in memory.
   std::ifstream in(mp3, std::ios::binary);
   // The extra parentheses keep the line from being read as the declaration of a function.
   const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   testing::internal::CaptureStderr();
   EXPECT_TRUE(queue.PushMP3(bytes));
   // The text is not looked at here, but the capture has to be ended: gtest allows one at a time
   // for each stream.
   testing::internal::GetCapturedStderr();
   ExpectWithinOneLsb(Take(queue), reference);
}

// A stereo recording is mixed down to the one channel of the stream, at its
// own length (interleaved it would play at half speed).
TEST_F(AudioFiles, StereoIsMixedDownAndOtherRatesAreRefused)
{
   if (!Has("sox") || !Has("lame") || !Has("madplay")) {
      GTEST_SKIP() << "sox, lame or madplay not installed";
   }
   const fs::path stereo = Mp3(Tone("stereo", 44100, 2));
   common::audio::MadDecode decoder;
   testing::internal::CaptureStderr();
   const std::vector<short> mixed = decoder.Decode(stereo);
   testing::internal::GetCapturedStderr();
   // The lengths are compared too, so samples left interleaved would fail by being twice as many.
   ExpectWithinOneLsb(mixed, Reference(stereo, true));

   const fs::path slow = Mp3(Tone("slow", 22050, 1));
   core::audio::AudioQueue queue;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(queue.Push(slow));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("MAD: sample rate 22050 Hz refused, 44100 Hz only.\n"), std::string::npos) << err;
   // The first and the last place found are the same only when the word occurs once; the
   // expectation above has shown that it occurs.
   EXPECT_EQ(err.find("refused"), err.rfind("refused")) << err; // one line for the whole file
}

TEST_F(AudioFiles, BrokenMp3DataGivesNothingAndNoCrash)
{
   std::vector<unsigned char> junk(20000);
   // A fixed seed gives the same junk on every run, so a failure can be repeated. The unsigned
   // product wraps by definition, and the bytes come from the higher bits because the low bits of
   // such a generator repeat after few steps.
   unsigned state = 12345;
   for (unsigned char& b : junk) {
      state = state * 1103515245u + 12345u;
      b = static_cast<unsigned char>(state >> 16);
   }
   core::audio::AudioQueue queue;
   testing::internal::CaptureStderr();
   queue.PushMP3(junk); // whatever libmad makes of it, nothing breaks
   EXPECT_FALSE(queue.PushMP3({}));
   testing::internal::GetCapturedStderr();
   // A folder with the right extension exists on disk but holds no sound, so testing for existence
   // alone would let it through.
   fs::create_directories(dir / "folder.mp3");
   testing::internal::CaptureStderr();
   EXPECT_FALSE(queue.Push(dir / "folder.mp3"));
   EXPECT_FALSE(queue.Push(dir / "none.mp3"));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("MadDecode: Failed to open"), std::string::npos);
}

TEST(PlayerVolume, PercentOfTheMixerRange)
{
   const struct
   {
      int percent;
      long maximum;
      // The percentage is limited to 0 to 100 and the result is cut, not rounded: 50 % of 63 is
      // 31.5 and gives 31, 10 % is 6.3 and gives 6, and 60 % of 255 is exactly 153.
      long value;
   } cases[] = {{-5, 63, 0}, {150, 63, 63}, {50, 63, 31}, {100, 63, 63}, {10, 63, 6}, {60, 255, 153}};
   for (const auto& c : cases) {
      EXPECT_EQ(core::audio::Player::ScaleVolume(c.percent, c.maximum), c.value) << c.percent;
   }
}

// A device stand-in: records what is written; refuses or takes less when told.
struct Device
{
   // Guards the fields below, which the player's thread fills while the test reads them.
   std::mutex mutex;
   std::vector<short> written;
   // The frames offered in each accepted write, which may be more than were taken.
   std::vector<unsigned long> writes;
   std::function<long(const short*, unsigned long)> behaviour;

   core::audio::Player::Writer Writer()
   {
      // The function keeps a pointer to this device, so the device has to be declared before the
      // player and outlive it.
      return [this](const short* samples, unsigned long frames) -> long {
         std::lock_guard lock(mutex);
         const long n = behaviour ? behaviour(samples, frames) : static_cast<long>(frames);
         if (n > 0) {
            // The stream has one channel, so a count of frames is also a count of samples.
            written.insert(written.end(), samples, samples + n);
            writes.push_back(frames);
         }
         return n;
      };
   }
   std::size_t Count(short value)
   {
      // Takes the lock itself; calling it with the mutex already held would deadlock.
      std::lock_guard lock(mutex);
      return static_cast<std::size_t>(std::count(written.begin(), written.end(), value));
   }
};

TEST(PlayerThread, SilenceBetweenSoundsAndARefusedBufferIsDropped)
{
   Device device;
   // Refuses any write that starts with a 7 and takes at most 100 frames of the others, so one
   // device shows both a refusal and a short write.
   device.behaviour = [](const short* samples, unsigned long frames) -> long {
      return samples[0] == 7 ? -EAGAIN : static_cast<long>(std::min(frames, 100ul));
   };
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   {
      core::audio::Player player(CPU::A20, device.Writer());
      ASSERT_TRUE(player.IsPlaying());
      // Idle: whole periods of silence, one after each wait.
      ASSERT_TRUE(WaitUntil([&] {
         std::lock_guard lock(device.mutex);
         return device.writes.size() >= 3;
      }));
      {
         // The inner block frees the lock before the pushes and Count below, which need the device
         // again.
         std::lock_guard lock(device.mutex);
         EXPECT_TRUE(
            std::all_of(device.writes.begin(), device.writes.end(), [](unsigned long f) { return f == 1024; }));
         EXPECT_TRUE(std::all_of(device.written.begin(), device.written.end(), [](short s) { return s == 0; }));
         // Each write of silence gave exactly 100 samples.
         EXPECT_EQ(device.written.size() % 100, 0u);
      }
      // A sound the device never takes is given up; the next one plays whole.
      EXPECT_TRUE(player.Push(std::vector<short>(2048, 7)));
      // 1500 samples are one whole period of 1024 and 476 more, so the sound covers a full and a
      // partial period, each taken in pieces.
      EXPECT_TRUE(player.Push(std::vector<short>(1500, 9)));
      ASSERT_TRUE(WaitUntil([&] { return device.Count(9) == 1500; }));
      EXPECT_EQ(device.Count(7), 0u);
      // Declared after the player, this lock is released before the player is destroyed, whose
      // thread may need it to finish.
      std::lock_guard lock(device.mutex);
      const auto first = std::find(device.written.begin(), device.written.end(), short{9});
      // The 1500 samples lie side by side: the short writes neither lost any nor let silence in
      // between.
      EXPECT_TRUE(std::all_of(first, first + 1500, [](short s) { return s == 9; }));
   }
   // Read only after the block has destroyed the player, so the line printed at the thread's exit
   // is included.
   const std::string out = testing::internal::GetCapturedStdout();
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(out.find("Starting audio thread.\n"), std::string::npos);
   EXPECT_NE(out.find("Exit audio thread.\n"), std::string::npos);
   EXPECT_NE(err.find("ALSA: again\n"), std::string::npos);
   EXPECT_NE(err.find("ALSA underrun write error. Sent 1024, written 100 frames.\n"), std::string::npos);
   EXPECT_EQ(err.find("dropped"), std::string::npos) << err;
}

TEST(PlayerThread, OnePlayerAtATime)
{
   Device first;
   Device second;
   testing::internal::CaptureStdout();
   {
      core::audio::Player playing(CPU::PC, first.Writer());
      testing::internal::CaptureStderr();
      core::audio::Player other(CPU::PC, second.Writer());
      // The first player's thread may be opening the mixer meanwhile, and
      // ALSA prints to the same stream when the machine has no card.
      EXPECT_NE(testing::internal::GetCapturedStderr().find("One player thread is already running.\n"),
                std::string::npos);
      EXPECT_FALSE(other.IsPlaying());
      // The player that was turned away still accepts the call; its device must not see the
      // samples.
      other.Push(std::vector<short>(10, 5));
      playing.Push(std::vector<short>(10, 6));
      // Waiting for the first player's sound gives the second one time to write, so the check
      // below means something.
      ASSERT_TRUE(WaitUntil([&] { return first.Count(6) == 10; }));
      EXPECT_EQ(second.Count(5), 0u);
   }
   // The stream is free again once its player is gone.
   core::audio::Player next(CPU::PC, second.Writer());
   EXPECT_TRUE(next.IsPlaying());
   testing::internal::GetCapturedStdout();
}

// ALSA itself: "default" is the file plugin over null, which keeps every
// sample written.
class PlayerAlsa : public AudioFiles
{
protected:
   void SetUp() override
   {
      // The base makes the folder first; the configuration, capture and volume files all go into
      // it.
      AudioFiles::SetUp();
      capture = dir / "out.raw";
      const fs::path config = dir / "asoundrc";
      volume = dir / "volume.txt";
      // The default sound device becomes a file and the default mixer a test plugin that keeps its
      // value in volume.txt. The environment variable set below has to be in place before a player
      // opens ALSA.
      std::ofstream(config) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" << capture.string()
                            << "\"\n  format \"raw\"\n}\n"
                            << "ctl_type.testvolume { lib \"" << TEST_VOLUME_PLUGIN << "\" }\n"
                            << "ctl.!default { type testvolume file \"" << volume.string() << "\" }\n";
      ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
   }
   // The variable belongs to the whole process, so it is removed before later tests run.
   void TearDown() override
   {
      ::unsetenv("ALSA_CONFIG_PATH");
      AudioFiles::TearDown();
   }
   std::string Volume() const
   {
      // Reads one word without its line end; a missing file gives an empty string.
      std::ifstream in(volume);
      std::string text;
      in >> text;
      return text;
   }

   fs::path capture;
   fs::path volume;
};

// The mixer element of the board kind, scaled to its range (0 to 63 here).
TEST_F(PlayerAlsa, VolumeIsSetOnTheMixerElementOfTheBoard)
{
   // The starting value differs from the first one expected, so reading "0" proves that the mixer
   // was written.
   std::ofstream(volume) << "40\n"; // the control's value before
   {
      core::audio::Player player(CPU::PC); // "Master"
      const struct
      {
         int percent;
         const char* value;
      } cases[] = {{-5, "0"}, {150, "63"}, {50, "31"}, {10, "6"}};
      for (const auto& c : cases) {
         player.SetVolume(c.percent);
         EXPECT_EQ(Volume(), c.value) << c.percent;
      }
   }
   {
      core::audio::Player a20(CPU::A20); // "Power Amplifier": not on this card
      a20.SetVolume(100);
      // The last case above left 6, and a player that finds no element must leave it there.
      EXPECT_EQ(Volume(), "6");
   }
}

TEST_F(PlayerAlsa, SoundsFollowWholePeriodsOfSilenceInOrder)
{
   // One sound counts from 1 to 3000, the other from -1 to -700. No value is zero or occurs twice,
   // so each sample can be told from silence and located in the capture.
   std::vector<short> a(3000);
   std::vector<short> b(700);
   for (std::size_t i = 0; i < a.size(); ++i) {
      a[i] = static_cast<short>(1 + i);
   }
   for (std::size_t i = 0; i < b.size(); ++i) {
      b[i] = static_cast<short>(-1 - static_cast<int>(i));
   }
   std::ofstream(dir / "b.pcm", std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size() * 2));
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   {
      core::audio::Player player(CPU::PC);
      ASSERT_TRUE(player.IsPlaying());
      EXPECT_EQ(player.GetPeriodSize(), 1024u);
      // Two periods of silence have to be captured first, so that the sounds start in a stream
      // already running.
      ASSERT_TRUE(WaitUntil([&] { return ReadSamples(capture).size() >= 2 * 1024; }));
      EXPECT_TRUE(player.Push(std::vector<short>(a)));
      EXPECT_TRUE(player.Push(dir / "b.pcm"));
      // The last sample of the second sound, -700, shows that both have been played through.
      ASSERT_TRUE(WaitUntil([&] {
         const std::vector<short> s = ReadSamples(capture);
         return std::find(s.begin(), s.end(), b.back()) != s.end();
      }));
   }
   const std::string out = testing::internal::GetCapturedStdout();
   testing::internal::GetCapturedStderr();
   EXPECT_NE(out.find("Audio Frames in period 1024, buffer size 8192.\n"), std::string::npos) << out;
   // Read again after the player is gone, so that whatever it wrote last is in the file.
   const std::vector<short> s = ReadSamples(capture);
   const auto start = std::find(s.begin(), s.end(), short{1});
   ASSERT_NE(start, s.end());
   const auto offset = static_cast<std::size_t>(start - s.begin());
   EXPECT_EQ(offset % 1024, 0u); // after whole periods of silence
   EXPECT_TRUE(std::all_of(s.begin(), start, [](short v) { return v == 0; }));
   // Has to stop the test when the capture is too short, as the comparisons below would read past
   // its end.
   ASSERT_GE(s.size(), offset + a.size() + b.size());
   EXPECT_TRUE(std::equal(a.begin(), a.end(), start));
   // The second sound starts right behind the first, although 3000 is two periods and 952 samples:
   // the gap is not filled with silence.
   EXPECT_TRUE(std::equal(b.begin(), b.end(), start + static_cast<std::ptrdiff_t>(a.size())));
   EXPECT_TRUE(
      std::all_of(start + static_cast<std::ptrdiff_t>(a.size() + b.size()), s.end(), [](short v) { return v == 0; }));
}

TEST_F(PlayerAlsa, WithoutADeviceSoundsAreTakenAndDropped)
{
   ::setenv("ALSA_CONFIG_PATH", (dir / "none.conf").c_str(), 1);
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   {
      core::audio::Player player(CPU::A20);
      player.Push(std::vector<short>(100, 3));
      player.SetVolume(50); // no mixer: silent
      // The queue has to empty even with no device to play to, otherwise sounds would pile up in
      // it.
      ASSERT_TRUE(WaitUntil([&] { return player.IsEmpty(); }));
   }
   testing::internal::GetCapturedStdout();
   EXPECT_NE(testing::internal::GetCapturedStderr().find("ALSA Unable to open pcm device. Error "), std::string::npos);
   // The configuration named above does not exist, so the file plugin of the fixture was never
   // opened.
   EXPECT_FALSE(fs::exists(capture));
}

// scripts/run's configuration on a machine without a sound card: the
// sounds go to nothing and the mixer is not found, with not a line from
// ALSA or the player.
TEST_F(PlayerAlsa, TheRunsConfigurationWithoutACardPlaysToNothingSilently)
{
   ::setenv("ALSA_CONFIG_PATH", TARVO_SOURCE_DIR "/scripts/asound-null.conf", 1);
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   {
      core::audio::Player player(CPU::PC);
      player.Push(std::vector<short>(100, 3));
      player.SetVolume(50);
      ASSERT_TRUE(WaitUntil([&] { return player.IsEmpty(); }));
   }
   // Standard output is dropped, since the player announces its thread there; only the error
   // stream has to stay empty.
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
