/*
 * Runs core::Video against a capture driver kept in memory, then checks which picture
 * core::MakeVideo chooses and how the test picture is painted. The video owns the fake driver, but
 * the fake writes into a State held by the test's rig, so a test sets the driver's answers before
 * the set-up call and reads what was recorded after it. InitGL or InitializeVideo does the set-up,
 * and Render then takes frames from the ready list. The choice tests use no fake: they steer by
 * TARVO_ROOT and a directory on disk.
 */
#include "app/Video.h"
#include "app/VideoTestPattern.h"

#include <QColor>
#include <QImage>

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <linux/videodev2.h>
#include <map>
#include <optional>
#include <vector>

namespace {

// A capture driver in memory: answers the V4L2 calls of the capture the way
// the board's driver does, and records them.
class FakeV4l2 : public core::AbstractVideoDevice
{
public:
   // Part script, part record: granted, exportFailsAt, reportSize and ready are set by a test to
   // shape the answers, the rest shows what the capture did.
   struct State
   {
      std::uint32_t granted = 3;
      std::optional<std::uint32_t> exportFailsAt;
      std::optional<std::pair<std::uint32_t, std::uint32_t>> reportSize; // the driver's own choice
      std::vector<unsigned long> calls;
      v4l2_format setFormat{};
      // Neither start value is one the PAL test expects (0 and 1), so a VIDIOC_S_PARM that never
      // came cannot pass for a right one.
      std::uint8_t parm0 = 0xFF, parm1 = 0xFF;
      std::uint32_t parmType = 0;
      std::vector<std::uint32_t> queued;
      std::vector<std::uint32_t> ready; // frames the driver has filled
      std::vector<int> closed;
      bool streaming = false;
   };

   explicit FakeV4l2(State& s) : m(s) {}

   PathKind Examine(const std::string& path) override
   {
      return path.ends_with("/dev/video1") ? PathKind::Device : PathKind::Missing;
   }
   int Open(const std::string&) override { return 42; }
   // Only noted, not carried out: 42 and the numbers from 100 up are made up here and belong to no
   // file this fake opened.
   void Close(int fd) override { m.closed.push_back(fd); }
   // Each request is recorded before it is answered, so refused ones are in the list too.
   int Ioctl(int fd, unsigned long request, void* arg) override
   {
      EXPECT_EQ(fd, 42);
      m.calls.push_back(request);
      switch (request) {
      case VIDIOC_QUERYCAP:
         static_cast<v4l2_capability*>(arg)->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
         return 0;
      case VIDIOC_S_FMT: m.setFormat = *static_cast<v4l2_format*>(arg); return 0;
      // Answers with the format last set, only its size replaced when reportSize is given; this is
      // how a driver overrules the size asked for.
      case VIDIOC_G_FMT: {
         auto* f = static_cast<v4l2_format*>(arg);
         *f = m.setFormat;
         if (m.reportSize) {
            f->fmt.pix.width = m.reportSize->first;
            f->fmt.pix.height = m.reportSize->second;
         }
         return 0;
      }
      case VIDIOC_S_PARM: {
         auto* p = static_cast<v4l2_streamparm*>(arg);
         m.parmType = p->type;
         m.parm0 = p->parm.raw_data[0];
         m.parm1 = p->parm.raw_data[1];
         return 0;
      }
      case VIDIOC_REQBUFS: {
         auto* r = static_cast<v4l2_requestbuffers*>(arg);
         EXPECT_EQ(r->count, 3u);
         EXPECT_EQ(r->memory, static_cast<std::uint32_t>(V4L2_MEMORY_MMAP));
         // V4L2 lets a driver grant another number than asked, written back into the same field;
         // the capture has to go by this one.
         r->count = m.granted;
         return 0;
      }
      case VIDIOC_QUERYBUF: return static_cast<v4l2_buffer*>(arg)->index < m.granted ? 0 : -1;
      case VIDIOC_EXPBUF: {
         auto* e = static_cast<v4l2_exportbuffer*>(arg);
         if (m.exportFailsAt && e->index == *m.exportFailsAt) {
            errno = EINVAL;
            return -1;
         }
         // The number tells which buffer was exported: index 2 gives 102.
         e->fd = 100 + static_cast<int>(e->index);
         return 0;
      }
      case VIDIOC_QBUF: m.queued.push_back(static_cast<v4l2_buffer*>(arg)->index); return 0;
      case VIDIOC_DQBUF:
         // EAGAIN is what a non-blocking device answers while no frame is filled. The index handed
         // out below is not checked against granted or queued, so a test can feed a bad one.
         if (!m.streaming || m.ready.empty()) {
            errno = EAGAIN;
            return -1;
         }
         static_cast<v4l2_buffer*>(arg)->index = m.ready.front();
         m.ready.erase(m.ready.begin());
         return 0;
      case VIDIOC_STREAMON: m.streaming = true; return 0;
      case VIDIOC_STREAMOFF: m.streaming = false; return 0;
      default: return -1;
      }
   }

private:
   State& m;
};

struct VideoRig
{
   explicit VideoRig(std::uint8_t input) : video(input, std::make_unique<FakeV4l2>(state)) {}
   // Must stay above video: members are built in this order and destroyed in reverse, so the state
   // outlives the fake that refers to it, calls made during destruction included.
   FakeV4l2::State state;
   core::Video video;
};

TEST(VideoCapture, PalSetsNv16At720x576AndStreamsThreeBuffers)
{
   VideoRig rig(2);
   ASSERT_TRUE(rig.video.InitGL());
   EXPECT_EQ(rig.state.setFormat.type, static_cast<std::uint32_t>(V4L2_BUF_TYPE_VIDEO_CAPTURE));
   EXPECT_EQ(rig.state.setFormat.fmt.pix.width, 720u);
   EXPECT_EQ(rig.state.setFormat.fmt.pix.height, 576u);
   EXPECT_EQ(rig.state.setFormat.fmt.pix.pixelformat, static_cast<std::uint32_t>(V4L2_PIX_FMT_NV16));
   EXPECT_EQ(rig.state.setFormat.fmt.pix.field, static_cast<std::uint32_t>(V4L2_FIELD_NONE));
   EXPECT_EQ(rig.state.parmType, 0x80u);
   EXPECT_EQ(rig.state.parm0, 0);
   EXPECT_EQ(rig.state.parm1, 1);
   EXPECT_EQ(rig.video.GetSize(), QSize(720, 576));
   EXPECT_TRUE(rig.video.GetDevicePath().endsWith("/dev/video1"));
   ASSERT_EQ(rig.video.GetBuffers().size(), 3u);
   EXPECT_EQ(rig.video.GetBuffers()[2].fd, 102);
   EXPECT_EQ(rig.state.queued, (std::vector<std::uint32_t>{0, 1, 2}));
   EXPECT_TRUE(rig.state.streaming);
   // The order of the set-up, as the driver sees it.
   const std::vector<unsigned long> start(rig.state.calls.begin(), rig.state.calls.begin() + 5);
   EXPECT_EQ(start,
             (std::vector<unsigned long>{VIDIOC_QUERYCAP, VIDIOC_S_FMT, VIDIOC_G_FMT, VIDIOC_S_PARM, VIDIOC_REQBUFS}));
   EXPECT_TRUE(rig.video.InitGL()); // once only
   // A second set-up would have queued the buffers again and made this six.
   EXPECT_EQ(rig.state.queued.size(), 3u);
}

TEST(VideoCapture, NtscAsksFor480LinesAndTheDriversSizeWins)
{
   VideoRig rig(1);
   // Set before InitializeVideo, since the fake reads it when the format is asked back.
   rig.state.reportSize = std::make_pair(704u, 480u);
   ASSERT_TRUE(rig.video.InitializeVideo());
   EXPECT_EQ(rig.state.setFormat.fmt.pix.height, 480u);
   EXPECT_EQ(rig.video.GetSize(), QSize(704, 480));
}

TEST(VideoCapture, GrantOfTwoWorksOneIsRefused)
{
   VideoRig two(2);
   two.state.granted = 2;
   EXPECT_TRUE(two.video.InitializeVideo());
   EXPECT_EQ(two.video.GetBuffers().size(), 2u);

   VideoRig one(2);
   one.state.granted = 1;
   EXPECT_FALSE(one.video.InitializeVideo());
   EXPECT_TRUE(one.video.GetBuffers().empty());
   EXPECT_EQ(one.video.GetDescriptor(), 0);
   EXPECT_FALSE(one.state.closed.empty()); // the device was closed again
}

TEST(VideoCapture, ExportFailureAtTheThirdBufferLeavesTwo)
{
   VideoRig rig(2);
   // Indexes count from 0, so 2 is the third buffer; 0 and 1 are exported, and two are enough to
   // run.
   rig.state.exportFailsAt = 2u;
   ASSERT_TRUE(rig.video.InitializeVideo());
   EXPECT_EQ(rig.video.GetBuffers().size(), 2u);
}

TEST(VideoCapture, DrawsGiveTheHeldBufferBackAndKeepTheFrameWithoutANewOne)
{
   VideoRig rig(2);
   ASSERT_TRUE(rig.video.InitGL());
   // The set-up queued 0, 1 and 2; cleared, the list shows only what the draws give back.
   rig.state.queued.clear();
   rig.state.ready = {1};
   rig.video.Render();
   EXPECT_EQ(rig.video.GetCurrentIndex(), 1);
   rig.video.Render(); // no new frame: the held one goes back, nothing bound
   EXPECT_EQ(rig.state.queued, (std::vector<std::uint32_t>{1}));
   EXPECT_EQ(rig.video.GetCurrentIndex(), -1);

   // An index the driver never granted is not taken as a frame.
   rig.state.ready = {7};
   // Three buffers were granted, so 0 to 2 are the valid indexes.
   rig.video.Render();
   EXPECT_EQ(rig.video.GetCurrentIndex(), -1);
}

TEST(VideoCapture, WithoutADeviceNothingIsMadeOrCalled)
{
   core::Video video(2); // the kernel's device; there is no /dev/video1 under the data root
   // A missing device is no failure of the set-up: it answers true and leaves no buffers.
   EXPECT_TRUE(video.InitGL());
   EXPECT_TRUE(video.GetBuffers().empty());
   video.Render();
   EXPECT_EQ(video.GetCurrentIndex(), -1);
}

} // namespace

namespace videochoice {

// Off the board (a data root) without a capture device the display shows
// the test picture; a device under the root, or the board, gets the capture.
TEST(VideoChoice, TestPictureOffTheBoardWithoutADevice)
{
   // The process id keeps runs side by side from removing each other's directory.
   const std::filesystem::path root = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp"
                                    / ("video-" + std::to_string(::getpid()));
   std::filesystem::create_directories(root / "dev");
   ::setenv("TARVO_ROOT", root.c_str(), 1);
   const std::unique_ptr<core::AbstractVideo> offBoard = core::MakeVideo(2);
   EXPECT_NE(dynamic_cast<core::VideoTestPattern*>(offBoard.get()), nullptr);
   EXPECT_FALSE(offBoard->IsExternalTexture());
   ::unsetenv("TARVO_ROOT");
   // Same process, only the variable changed, so the choice has to be made anew at each call.
   const std::unique_ptr<core::AbstractVideo> board = core::MakeVideo(2);
   EXPECT_NE(dynamic_cast<core::Video*>(board.get()), nullptr);
   EXPECT_TRUE(board->IsExternalTexture());
   std::filesystem::remove_all(root);
}

TEST(VideoChoice, TestPictureIsEightBarsOverTheUpperHalf)
{
   const QImage frame = core::VideoTestPattern::MakeFrame(QSize(720, 576));
   ASSERT_EQ(frame.size(), QSize(720, 576));
   for (int bar = 0; bar < 8; ++bar) {
      // Eight bars over 720 pixels are 90 wide, and the sample is taken mid-bar: bar 7 at x = 675.
      EXPECT_EQ(frame.pixelColor(90 * bar + 45, 100), core::VideoTestPattern::GetBarColour(bar)) << bar;
   }
   // Row 400 lies below the half at 288; x = 45 is under the white bar 0, so black here shows that
   // the bar has ended.
   EXPECT_EQ(frame.pixelColor(45, 400), QColor(Qt::black));
   EXPECT_EQ(core::VideoTestPattern::GetBarColour(0), QColor(255, 255, 255));
   EXPECT_EQ(core::VideoTestPattern::GetBarColour(7), QColor(0, 0, 0));
}

} // namespace videochoice
