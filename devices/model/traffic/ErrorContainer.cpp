/*
 * Turns the FLARM's error BLOBs into a list of active errors and, once these are acknowledged,
 * into a list of errors to keep quiet about. Both vectors stay sorted by Error's operator<,
 * because Update looks errors up by bisection. One mutex covers both lists, so moving errors from
 * one to the other is a single step for readers.
 */
#include "devices/model/traffic/ErrorContainer.h"

#include "devices/model/flarm/Blob.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace vazu::traffic {

std::string Error::GetMessage() const
{
   // The error dialog's line: 79 characters at most.
   char buffer[80];
   // A longer text is cut, and snprintf still ends it with a null. Code 0x33 prints as "033".
   std::snprintf(buffer, sizeof buffer, "%s %03X: %s\n%s", flarm::GetString(static_cast<flarm::ErrorLevel>(level)),
                 code, flarm::GetErrorCodeText(code), text.c_str());
   return buffer;
}

bool ErrorContainer::Update(std::span<const std::uint8_t> blob)
{
   const std::optional<flarm::AE> ae = flarm::fbs::MakeAE(blob);
   if (!ae) {
      return false;
   }
   if (ae->level < static_cast<std::uint8_t>(flarm::ErrorLevel::Warning)) {
      TARVO_WARN(devices, "Flarm AE: {}(0x{:x}) : {}", ae->GetErrorCodeText(), ae->code, ae->text);
      return false;
   }
   Error e(*ae);
   std::lock_guard lock(m_mutex);
   // Level and code decide here, so a changed text does not bring an acknowledged error back.
   if (std::binary_search(m_acknowledged.begin(), m_acknowledged.end(), e)) {
      return false;
   }
   // One search gives both the place of a duplicate and the insertion point that keeps the list
   // sorted.
   const auto at = std::lower_bound(m_active.begin(), m_active.end(), e);
   if (at != m_active.end() && *at == e) {
      return false; // the first text stays
   }
   if (m_active.size() >= MaxErrors) {
      TARVO_WARN(devices, "Flarm AE {:03X} dropped: {} errors are listed", e.code, MaxErrors);
      return false;
   }
   m_active.insert(at, std::move(e));
   return true;
}

std::vector<std::string> ErrorContainer::GetMessages() const
{
   std::lock_guard lock(m_mutex);
   std::vector<std::string> messages;
   messages.reserve(m_active.size());
   for (const Error& e : m_active) {
      messages.push_back(e.GetMessage());
   }
   return messages;
}

void ErrorContainer::Acknowledge()
{
   std::lock_guard lock(m_mutex);
   m_acknowledged.insert(m_acknowledged.end(), m_active.begin(), m_active.end());
   m_active.clear();
   // Sorting must come before std::unique, which removes only neighbouring duplicates, and
   // Update's binary search needs the order too.
   std::sort(m_acknowledged.begin(), m_acknowledged.end());
   // One entry per level and code is enough to keep it away.
   m_acknowledged.erase(std::unique(m_acknowledged.begin(), m_acknowledged.end()), m_acknowledged.end());
}

std::size_t ErrorContainer::GetCount() const
{
   std::lock_guard lock(m_mutex);
   return m_active.size();
}

} // namespace vazu::traffic
