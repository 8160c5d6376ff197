// Flight-log pages as the partition may hold them after a fault: the record
// reader, every record codec, the page parser across two pages (the
// non-flight keys carry over) and the pilot text, on pages whose CRC is
// recomputed so that damaged records reach them; then the start-page search
// over a store of such pages.
//
// Input: two pages, each a 16-bit length and that many bytes (the head's 16
// bytes, then the record area, the rest zero); then the magics of a store of
// up to 64 pages (16 bits each, a zero magic an invalid page).

#include "fuzz/support/FuzzInput.h"
#include "logger/Log2CircularPages.h"
#include "logger/Log2Codecs.h"
#include "logger/Log2Logger.h"
#include "logger/Log2Parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace logger2;

base::Page MakePage(std::span<const std::uint8_t> bytes)
{
   base::Page page(512);
   auto out = page.GetBytes().subspan(base::HeadOffset, 512 - base::HeadOffset - 2);
   std::copy_n(bytes.begin(), std::min(bytes.size(), out.size()), out.begin());
   page.SetMagic(base::StartMagic);
   page.Sign();
   return page;
}

void DecodeEveryRecord(const base::Page& page)
{
   memio::Reader reader(page.GetRecordArea());
   for (const base::RecordView& view : reader.ReadAll()) {
      (void)memio::String::Extract(view);
      (void)memio::Precise::Extract(view);
      (void)memio::Flight::Extract(view);
      (void)memio::U32::Extract(view);
      (void)memio::Delay::Extract(view);
      (void)memio::Message::Extract(view);
      (void)memio::Ackwnoledge::Extract(view);
      (void)memio::BytesToWords(view.GetData());
   }
}

class Store : public base::AbstractStorage
{
public:
   explicit Store(std::vector<base::Page> pages) : m_pages(std::move(pages)) {}
   bool IsSystemReady() const override { return true; }
   bool Write(std::uint32_t position, const base::Page& page) override
   {
      if (position >= m_pages.size()) {
         return false;
      }
      m_pages[position] = page;
      return true;
   }
   bool Read(std::uint32_t position, base::Page& page) override
   {
      if (position >= m_pages.size()) {
         return false;
      }
      page = m_pages[position];
      return true;
   }
   std::uint32_t GetPageCount() const override { return static_cast<std::uint32_t>(m_pages.size()); }

private:
   std::vector<base::Page> m_pages;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const base::Page first = MakePage(in.Chunk());
   const base::Page second = MakePage(in.Chunk());
   base::Parser parser;
   for (const base::Page* page : {&first, &second}) {
      DecodeEveryRecord(*page);
      parser.Parse(*page);
      (void)Logger::ExtractPilotString(*page);
   }

   std::vector<base::Page> pages;
   while (!in.Empty() && pages.size() < 64) {
      base::Page page(512);
      const std::uint16_t magic = in.U16();
      if (magic != 0) {
         page.SetMagic(magic);
         page.Sign();
      }
      pages.push_back(page);
   }
   if (!pages.empty()) {
      base::CircularPages ring(std::make_unique<Store>(std::move(pages)));
      base::StartPageFinder finder(512, ring.GetPageCount());
      for (int i = 0; i < 100 && finder.DoOnePass(ring); ++i) {
      }
      if (finder.GetState() != base::StartPageFinder::State::Done || finder.GetLow() >= ring.GetPageCount()) {
         __builtin_trap(); // every store of readable pages ends with a page of it
      }
   }
   return 0;
}
