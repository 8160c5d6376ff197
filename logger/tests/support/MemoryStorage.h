#pragma once

// A page store in memory for the ring, the search and the logger: pages
// shared with the test, reads counted, and failures on demand.

#include "logger/Log2CircularPages.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace loggertest {

struct MemoryPages
{
   explicit MemoryPages(std::uint32_t count, std::uint32_t pageSize = 512) : pages(count, logger2::base::Page(pageSize))
   {
   }
   std::vector<logger2::base::Page> pages;
   bool ready = true;
   std::set<std::uint32_t> failReads;
   std::set<std::uint32_t> failWrites;
   int reads = 0;
   int writes = 0;

   // A valid page of the given magic and head at a position.
   void Put(std::uint32_t position, std::uint16_t magic, const logger2::base::Head& head = {})
   {
      logger2::base::Page& p = pages.at(position);
      p.Fill(0);
      p.SetMagic(magic);
      p.SetHead(head);
      p.Sign();
   }
};

class MemoryStorage : public logger2::base::AbstractStorage
{
public:
   explicit MemoryStorage(std::shared_ptr<MemoryPages> pages) : m_pages(std::move(pages)) {}

   bool IsSystemReady() const override { return m_pages->ready; }
   bool Write(std::uint32_t position, const logger2::base::Page& page) override
   {
      ++m_pages->writes;
      if (position >= m_pages->pages.size() || m_pages->failWrites.count(position) != 0) {
         return false;
      }
      m_pages->pages[position] = page;
      return true;
   }
   bool Read(std::uint32_t position, logger2::base::Page& page) override
   {
      ++m_pages->reads;
      if (position >= m_pages->pages.size() || m_pages->failReads.count(position) != 0) {
         return false;
      }
      page = m_pages->pages[position];
      return true;
   }
   std::uint32_t GetPageCount() const override { return static_cast<std::uint32_t>(m_pages->pages.size()); }

private:
   std::shared_ptr<MemoryPages> m_pages;
};

} // namespace loggertest
