#pragma once

#include "weather/PeriodicFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace core::download {

// Drives the periodic files: a pass at most every 5000 ms, and only while
// the display has a network route; each file then decides whether it is
// due. Owns the files and updates them in the order they were added. GUI
// thread only.
class PeriodicDownloader
{
public:
   static constexpr std::uint32_t PassMs = 5000;

   PeriodicDownloader() = default;
   PeriodicDownloader(const PeriodicDownloader&) = delete;
   PeriodicDownloader& operator=(const PeriodicDownloader&) = delete;

   vazu::weather::PeriodicFile& Add(std::unique_ptr<vazu::weather::PeriodicFile> file);
   void Clear() { m_files.clear(); }
   // About once a second; networkAvailable is asked only when a pass is due.
   void Update(std::uint32_t nowMs, const std::function<bool()>& networkAvailable);

   const std::vector<std::unique_ptr<vazu::weather::PeriodicFile>>& GetFiles() const noexcept { return m_files; }

private:
   std::vector<std::unique_ptr<vazu::weather::PeriodicFile>> m_files;
   std::uint32_t m_lastPassMs = 0;
   bool m_passed = false;
};

} // namespace core::download
