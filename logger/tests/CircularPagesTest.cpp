// The page ring, the start-page search and the product's page store.

#include "can/tests/support/TestFolder.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/time/MonotonicClock.h"
#include "logger/Log2CircularPages.h"
#include "logger/TarvoLogger2.h"
#include "logger/tests/support/MemoryStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace circularpagestest {

namespace {

using namespace logger2::base;
using loggertest::MemoryPages;
using loggertest::MemoryStorage;
namespace fs = std::filesystem;

// Bundles a memory store, its ring and a finder for one search. The member order matters: the
// finder is built from ring.GetPageCount(), so ring must be declared before it. The pages stay
// reachable here, so tests can count reads and switch on failures.
struct Search
{
   std::shared_ptr<MemoryPages> pages;
   CircularPages ring;
   StartPageFinder finder;

   explicit Search(std::shared_ptr<MemoryPages> p)
      : pages(p), ring(std::make_unique<MemoryStorage>(p)), finder(512, ring.GetPageCount())
   {
   }
   // Passes until the search ends (bounded: a search reads about log2 n pages).
   void Run()
   {
      // DoOnePass returns false once the search has ended, whether it is done or has failed. If it
      // never ended, the loop would stop after 100 passes and the state check would fail.
      for (int i = 0; i < 100 && finder.DoOnePass(ring); ++i) {
      }
   }
};

// Each store is laid out as a ring in use: pages 0 to newest - 1 carry the magic of the current
// pass and the rest are older or unwritten. With 10 pages of the second pass, pages 0 to 9 carry
// 0x0701 and 10 to 999 carry 0x0700, so the search must end at 9.
TEST(StartPageFinderTest, FindsTheLastPageOfTheNewestPass)
{
   struct Case
   {
      const char* name;
      std::uint32_t count;
      std::uint32_t newest; // pages 0 .. newest - 1 carry 0x0700 + pass
      std::uint16_t pass;   // 0: the rest are empty; 1: the rest carry 0x0700
      std::uint32_t expectLow;
   };
   const Case cases[] = {
      {"first pass, 100 pages written", 1000, 100, 0, 99},   {"second pass, 10 pages written", 1000, 10, 1, 9},
      {"a pass just completed", 1000, 1000, 0, 999},         {"one-page store", 1, 1, 0, 0},
      {"40,960 pages, second pass", 40960, 30000, 1, 29999},
   };
   for (const Case& c : cases) {
      auto pages = std::make_shared<MemoryPages>(c.count);
      for (std::uint32_t i = 0; i < c.count; ++i) {
         if (i < c.newest) {
            // The page index doubles as the total log time, so the check of GetLastPage below
            // proves that the finder kept the very page it reports as low.
            pages->Put(i, static_cast<std::uint16_t>(StartMagic + c.pass), Head(0, 0, {}, i));
         } else if (c.pass > 0) {
            pages->Put(i, StartMagic);
         }
      }
      Search s(pages);
      s.Run();
      EXPECT_EQ(s.finder.GetState(), StartPageFinder::State::Done) << c.name;
      EXPECT_FALSE(s.finder.IsEmpty()) << c.name;
      EXPECT_EQ(s.finder.GetLow(), c.expectLow) << c.name;
      EXPECT_EQ(s.finder.GetMagic(), StartMagic + c.pass) << c.name;
      EXPECT_EQ(s.finder.GetLastPage().GetHead().GetTotalLogMs(), c.expectLow) << c.name;
      // Halving 40,960 pages takes about 16 reads. The limit of 20 leaves room for a few extra
      // ones but fails a search that walks through the store.
      EXPECT_LE(pages->reads, 20) << c.name;
   }
}

TEST(StartPageFinderTest, AnEmptyStoreAndFailedReadsEndAtOnce)
{
   {
      auto pages = std::make_shared<MemoryPages>(1000);
      // Page 1 is valid on purpose: the damaged page 0 alone must decide that the store is empty,
      // after a single read.
      pages->Put(1, StartMagic);
      pages->pages[0].GetBytes()[5] = 1; // page 0 with a bad CRC
      Search s(pages);
      s.Run();
      EXPECT_EQ(s.finder.GetState(), StartPageFinder::State::Done);
      EXPECT_TRUE(s.finder.IsEmpty());
      // An empty store is reported as if its last page had just been written in the pass before
      // the first. The next increment then leads to position 0 with magic 0x0700.
      EXPECT_EQ(s.finder.GetLow(), 999u);
      EXPECT_EQ(s.finder.GetMagic(), 0x06FF);
      EXPECT_EQ(pages->reads, 1);
   }
   // The failing page is in turn the first one, one in the unwritten part and the last written
   // one. The search reads each of them on its way, and any failure must end it.
   for (const std::uint32_t failing : {0u, 500u, 99u}) {
      auto pages = std::make_shared<MemoryPages>(1000);
      for (std::uint32_t i = 0; i < 100; ++i) {
         pages->Put(i, StartMagic);
      }
      pages->failReads.insert(failing);
      Search s(pages);
      s.Run();
      EXPECT_EQ(s.finder.GetState(), StartPageFinder::State::Failed) << failing;
      // A failed search stays ended: another pass does no more work.
      EXPECT_FALSE(s.finder.DoOnePass(s.ring));
   }
}

TEST(StartPageFinderTest, AStoreNotReadyWaitsOneStepASlice)
{
   auto pages = std::make_shared<MemoryPages>(1000);
   pages->ready = false;
   Search s(pages);
   // While the store is not ready the finder must return in WaitReader without touching a page.
   // Once ready is set, the same finder carries on and finds the untouched store empty.
   s.finder.DoSome(s.ring, 5);
   EXPECT_EQ(s.finder.GetState(), StartPageFinder::State::WaitReader);
   EXPECT_EQ(pages->reads, 0);
   pages->ready = true;
   s.finder.DoSome(s.ring, 1000);
   EXPECT_EQ(s.finder.GetState(), StartPageFinder::State::Done);
   EXPECT_TRUE(s.finder.IsEmpty());
}

TEST(CircularPagesTest, PositionsMagicAndTheEventChain)
{
   auto pages = std::make_shared<MemoryPages>(10);
   CircularPages ring(std::make_unique<MemoryStorage>(pages));
   // Starting on the last of ten pages makes the next increment wrap to 0, and the wrap is what
   // raises the magic from 0x06FF to 0x0700.
   ring.SetStart(9, 0x06FF, 0);
   ring.IncrementPos();
   EXPECT_EQ(ring.GetWritePos(), 0u);
   EXPECT_EQ(ring.GetMagic(), 0x0700);
   EXPECT_EQ(ring.GetLastValidPos(), 9u);

   Page page(512);
   page.SetHead(Head(Bit(EventBit::Flying), 0, {}, 0));
   EXPECT_TRUE(ring.Append(page));
   EXPECT_EQ(ring.GetLastEventPos(), 0u) << "a state bit is no event";
   EXPECT_TRUE(pages->pages[0].IsValid());
   // The page was given a head but no magic; Append stamps the ring's current one.
   EXPECT_EQ(pages->pages[0].GetMagic(), 0x0700);

   page.SetHead(Head(Bit(EventBit::PowerOn), 0, {}, 0));
   // The second page goes to position 1, where the write fails. Append returns false, yet the
   // event position and the write position both move on, so one bad page cannot hold up the log.
   pages->failWrites.insert(1);
   EXPECT_FALSE(ring.Append(page));
   EXPECT_EQ(ring.GetLastEventPos(), 1u);
   EXPECT_EQ(ring.GetWritePos(), 2u) << "a failed write still advances";

   // The last event at 7 lies ahead of position 5, so it belongs to the previous pass. The
   // distance is 5 - 7 = -2, wrapped in a ring of ten to 8.
   ring.SetStart(5, 0x0700, 7);
   EXPECT_EQ(ring.GetDistanceFromLastEvent(5), 8u);
   EXPECT_EQ(CircularPages::Wrap(-1, 10), 9u);
   // One added ring length would not be enough here: -21 + 3 * 10 = 9.
   EXPECT_EQ(CircularPages::Wrap(-21, 10), 9u);
}

// With 1000 pages, ten pages share each percent, yet the callback must see 0 to 100 once each, 101
// calls in all. Page 3 starts out valid to show that the reset overwrites old content.
TEST(CircularPagesTest, DefaultResetWritesEveryPageAndReportsEachPercentOnce)
{
   const common::FakeMonotonicClock clock; // well under 500 ms
   auto pages = std::make_shared<MemoryPages>(1000);
   pages->Put(3, StartMagic);
   MemoryStorage storage(pages);
   std::vector<int> reports;
   storage.Reset(Page(512), [&reports](int percent) { reports.push_back(percent); });
   EXPECT_EQ(pages->writes, 1000);
   EXPECT_FALSE(pages->pages[3].IsValid());
   ASSERT_EQ(reports.size(), 101u);
   for (int i = 0; i <= 100; ++i) {
      EXPECT_EQ(reports[static_cast<std::size_t>(i)], i);
   }

   // With no pages there is no percentage to work out, so neither a report nor a write may happen.
   auto none = std::make_shared<MemoryPages>(0);
   MemoryStorage empty(none);
   reports.clear();
   empty.Reset(Page(512), [&reports](int percent) { reports.push_back(percent); });
   EXPECT_TRUE(reports.empty());
   EXPECT_EQ(none->writes, 0);
}

// Gives each test a folder for real files, since the product's storage works on the file system
// instead of memory pages.
class ProductStorageTest : public ::testing::Test
{
protected:
   cantest::TestFolder folder{"logger-storage"};
   fs::path Path(const char* name) const { return fs::path(folder.Path()) / name; }
   using Medium = tarvo::logger2::Storage::Medium;
};

TEST_F(ProductStorageTest, AMissingFileIsMade20MiBAndALongerOneKeepsItsSize)
{
   // The inner blocks end each storage before the file size is read. The sizes follow from pages
   // of 512 bytes: 40,960 of them make 20,971,520 bytes, and the 102,400 bytes written below make
   // 200 pages.
   const fs::path missing = Path("flightlog.raw");
   {
      testsupport::CaptureOutput capture;
      tarvo::logger2::Storage storage(missing, Medium::RegularFile);
      EXPECT_EQ(capture.Out(), "MasterBlock file '" + missing.string() + "' is opened.\n");
      EXPECT_TRUE(storage.IsSystemReady());
      EXPECT_EQ(storage.GetPageCount(), 40960u);
   }
   EXPECT_EQ(fs::file_size(missing), 20971520u);

   const fs::path small = Path("small.raw");
   std::ofstream(small, std::ios::binary) << std::string(102400, '\0');
   {
      testsupport::CaptureOutput capture;
      tarvo::logger2::Storage storage(small, Medium::RegularFile);
      EXPECT_EQ(storage.GetPageCount(), 200u);
   }
   EXPECT_EQ(fs::file_size(small), 102400u);
}

// TARVO_ROOT decides the default medium: set, it means a regular file, unset, the block device.
// The variable belongs to the whole process, so it is removed again before the second half and for
// the tests that follow.
TEST_F(ProductStorageTest, OffTheBoardOnlyAFileBelowTheRootAndOnTheBoardNoFile)
{
   const fs::path root = Path("root");
   fs::create_directories(root / "tmp");
   ::setenv("TARVO_ROOT", root.c_str(), 1);
   EXPECT_EQ(tarvo::logger2::Storage::GetDefaultMedium(), Medium::RegularFile);
   {
      testsupport::CaptureOutput capture;
      // Both storages are opened under the same root setting. The one outside the root must stay
      // not ready, and the check after the block shows that its file was not created either.
      tarvo::logger2::Storage outside(Path("outside.raw"), Medium::RegularFile);
      tarvo::logger2::Storage inside(root / "tmp" / "flightlog.raw", Medium::RegularFile);
      EXPECT_FALSE(outside.IsSystemReady());
      EXPECT_TRUE(inside.IsSystemReady());
   }
   ::unsetenv("TARVO_ROOT");
   EXPECT_FALSE(fs::exists(Path("outside.raw")));
   EXPECT_EQ(tarvo::logger2::Storage::GetDefaultMedium(), Medium::BlockDevice);

   // The board's partition missing: waiting, and no file in its place.
   const fs::path device = Path("mmcblk0p11");
   testsupport::CaptureOutput capture;
   // Unlike the missing regular file in the test above, a missing device is not created: the
   // storage stays not ready with zero pages.
   tarvo::logger2::Storage storage(device, Medium::BlockDevice);
   EXPECT_FALSE(storage.IsSystemReady());
   EXPECT_EQ(storage.GetPageCount(), 0u);
   EXPECT_FALSE(fs::exists(device));
}

} // namespace

} // namespace circularpagestest
