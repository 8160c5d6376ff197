/*
 * Runs a throttled pass over the owned files, handing each one the same clock value.
 */
#include "weather/PeriodicDownloader.h"

namespace core::download {

vazu::weather::PeriodicFile& PeriodicDownloader::Add(std::unique_ptr<vazu::weather::PeriodicFile> file)
{
   m_files.push_back(std::move(file));
   return *m_files.back();
}

void PeriodicDownloader::Update(std::uint32_t nowMs, const std::function<bool()>& networkAvailable)
{
   if (m_passed && static_cast<std::int32_t>(nowMs - m_lastPassMs) < static_cast<std::int32_t>(PassMs)) {
      return;
   }
   m_passed = true;
   // Stamped before the network check, so a pass without a route also uses up its 5000 ms.
   m_lastPassMs = nowMs;
   if (!networkAvailable || !networkAvailable()) {
      return;
   }
   for (const std::unique_ptr<vazu::weather::PeriodicFile>& file : m_files) {
      file->Update(nowMs);
   }
}

} // namespace core::download
