#pragma once

// A unit's boot loader on the bus, as the display's firmware programming
// meets it: it reports itself on id 127, takes the start frame (id 2000) with
// the page mode and page count, asks for page after page (id 2001), checks
// every 2048-byte page against its CRC (id 2004) and every 512-byte page for
// its 128 words in order, asks again for a page that failed, and reports the
// image it received once the last page is in. Header-only, so that the CAN
// tests can program it in-process.

#include "can/Message.h"
#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace unitsim {

class SimBootloader
{
public:
   using Post = std::function<bool(const can::Message&)>;
   using ImageCallback = std::function<void(const std::vector<std::uint8_t>&)>;

   static constexpr std::uint8_t ProgrammingCode = 100;
   static constexpr std::uint8_t PageMode2048 = 2;
   static constexpr std::uint32_t SmallPage = 512;
   static constexpr std::uint32_t LargePage = 2048;
   // Silence within a page after which the page is asked for again, and
   // how often before the boot loader reports itself anew.
   static constexpr std::uint32_t SilenceMs = 1000;
   static constexpr int MaxSilentAsks = 3;

   struct Config
   {
      // The boot loader's node: the unit's hardware id.
      std::uint8_t node = 2;
      // The node the unit's application runs under (0: none): a start frame
      // sent there also starts the boot loader.
      std::uint8_t applicationNode = 0;
      std::uint8_t bootloaderVersion = 15;
      std::uint8_t hardwareVersion = 0x21;
      std::uint8_t randomId = 0x5A;
      // Tries of one page before the boot loader gives up.
      int maxTries = 3;
      // Test hook: the first reception of this page is damaged on the way (a
      // bit flipped in a 2048-byte page, a word lost from a 512-byte page), so
      // its check fails and the page is asked for again.
      std::int64_t damagePage = -1;
   };

   enum class State
   {
      Waiting,   // reported, no start frame yet
      Receiving, // pages coming in
      Done,      // the whole image is in
      Failed,    // a page failed every try
   };

   SimBootloader(const Config& config, Post post) : m_config(config), m_post(std::move(post)) {}

   // The boot-loader report on id 127.
   can::Message MakeReport() const
   {
      can::Message m = can::MakeMessage(can::Id::BootloadError, m_config.node, 0);
      m.data[0] = m_config.randomId;
      m.data[1] = m_config.bootloaderVersion;
      m.data[2] = 0;
      m.data[3] = m_config.hardwareVersion;
      return m;
   }
   bool SendReport() { return m_post && m_post(MakeReport()); }
   // A waiting boot loader repeats its report once a second (simulation
   // clock in ms); true when one was sent.
   bool SendReportIfDue(std::uint32_t nowMs)
   {
      {
         std::lock_guard lock(m_mutex);
         if (m_state != State::Waiting || (m_reported && nowMs - m_lastReportMs < 1000)) {
            return false;
         }
         m_reported = true;
         m_lastReportMs = nowMs;
      }
      return SendReport();
   }

   // A page whose frames stop coming (lost on a busy bus) is asked for
   // again after a second without a frame of it, as a boot loader waits
   // for its page; after three such asks without a frame it reports itself
   // again (Waiting), so that a display that gave up starts over. Called
   // with the clock of SendReportIfDue; true when it asked.
   bool AskAgainIfSilent(std::uint32_t nowMs)
   {
      std::lock_guard lock(m_mutex);
      if (m_state != State::Receiving) {
         return false;
      }
      if (!m_watching || m_frames != m_framesSeen) {
         if (m_frames != m_framesSeen) {
            m_silentAsks = 0;
         }
         m_watching = true;
         m_framesSeen = m_frames;
         m_seenMs = nowMs;
         return false;
      }
      if (nowMs - m_seenMs < SilenceMs) {
         return false;
      }
      m_seenMs = nowMs;
      if (++m_silentAsks > MaxSilentAsks) {
         TARVO_WARN(tools, "unitsim: boot loader {}: page {} never came; reporting again", m_config.node, m_page);
         m_state = State::Waiting;
         m_reported = false;
         return false;
      }
      TARVO_WARN(tools, "unitsim: boot loader {}: page {} stopped coming; asking again", m_config.node, m_page);
      RequestPage();
      return true;
   }

   // A frame from the bus; true when the boot loader took it.
   bool Process(const can::Message& m)
   {
      const std::uint16_t id = can::ToU16(m.GetId());
      if (id != can::ToU16(can::Id::APSRequest) && id != can::ToU16(can::Id::APSPageCRC)) {
         return false;
      }
      const std::uint8_t destination = m.GetDestination();
      std::unique_lock lock(m_mutex);
      if (m_state == State::Receiving && destination == m_config.node && m.GetSource() == m_display) {
         const bool taken = TakePageFrame(m);
         if (m_state == State::Done && m_onImage) {
            // Reported once, outside the lock.
            ImageCallback report = std::exchange(m_onImage, {});
            const std::vector<std::uint8_t> image = m_image;
            lock.unlock();
            report(image);
         }
         return taken;
      }
      const bool toUs = destination == m_config.node
                     || (m_config.applicationNode != 0 && destination == m_config.applicationNode);
      if (id == can::ToU16(can::Id::APSRequest) && toUs && m.data[1] == 4 && m.data[2] == ProgrammingCode) {
         Begin(m);
         return true;
      }
      return false;
   }

   State GetState() const
   {
      std::lock_guard lock(m_mutex);
      return m_state;
   }
   // The pages received so far (the page count times 512 bytes when done).
   std::vector<std::uint8_t> GetImage() const
   {
      std::lock_guard lock(m_mutex);
      return m_image;
   }
   std::uint32_t GetPageCount() const
   {
      std::lock_guard lock(m_mutex);
      return m_pageCount;
   }
   bool IsLargePages() const
   {
      std::lock_guard lock(m_mutex);
      return m_large;
   }
   std::uint8_t GetStartByte() const
   {
      std::lock_guard lock(m_mutex);
      return m_startByte;
   }
   // Pages that failed their check and were asked for again.
   int GetFailedChecks() const
   {
      std::lock_guard lock(m_mutex);
      return m_failedChecks;
   }
   // Called once with the whole image (on the bus thread).
   void SetImageCallback(ImageCallback callback)
   {
      std::lock_guard lock(m_mutex);
      m_onImage = std::move(callback);
   }

private:
   void Begin(const can::Message& m)
   {
      m_display = m.GetSource();
      m_startByte = m.data[0];
      m_large = m.data[3] == PageMode2048;
      m_pageCount = m.GetWord(1);
      m_image.clear();
      m_image.reserve(static_cast<std::size_t>(m_pageCount) * SmallPage);
      m_page = 0;
      m_tries = 0;
      m_failedChecks = 0;
      m_watching = false;
      m_silentAsks = 0;
      m_state = State::Receiving;
      TARVO_LOG(tools, "unitsim: boot loader {}: start, {} pages of 512 bytes, {} pages", m_config.node, m_pageCount,
                m_large ? "2048-byte" : "512-byte");
      RequestPage();
   }

   std::uint32_t PageSize() const noexcept { return m_large ? LargePage : SmallPage; }
   std::uint32_t PagesToAsk() const noexcept
   {
      const std::uint64_t bytes = static_cast<std::uint64_t>(m_pageCount) * SmallPage;
      return static_cast<std::uint32_t>((bytes + PageSize() - 1) / PageSize());
   }

   void RequestPage()
   {
      m_buffer.assign(PageSize(), 0);
      m_frame = m_large ? -1 : 0;
      m_pageOk = true;
      can::Message r = can::MakeMessage(can::Id::APSResponse, m_config.node, m_display);
      r.data[1] = 4;
      r.data[2] = ProgrammingCode;
      r.data[3] = m_large ? PageMode2048 : 255;
      r.SetWord(1, m_page);
      if (m_post) {
         m_post(r);
      }
   }

   bool TakePageFrame(const can::Message& m)
   {
      ++m_frames;
      const std::uint16_t id = can::ToU16(m.GetId());
      if (m_large) {
         if (id == can::ToU16(can::Id::APSPageCRC)) {
            m_crc = m.GetWord(1);
            m_frame = 0;
            return true;
         }
         if (m_frame < 0 || m_frame >= 256) {
            m_pageOk = false;
            return true;
         }
         std::memcpy(&m_buffer[static_cast<std::size_t>(m_frame) * 8u], m.data.data(), 8);
         if (++m_frame == 256) {
            EndPage();
         }
         return true;
      }
      if (id != can::ToU16(can::Id::APSRequest) || m.data[2] != ProgrammingCode) {
         return false;
      }
      const int index = m.data[3];
      if (index == 5 && IsDamaged()) {
         return true; // lost on the way
      }
      if (index != m_frame) {
         m_pageOk = false; // a word lost or out of order
      }
      if (index < 128) {
         std::memcpy(&m_buffer[static_cast<std::size_t>(index) * 4u], &m.data[4], 4);
      }
      m_frame = index + 1;
      if (index == 127) {
         EndPage();
      }
      return true;
   }

   bool IsDamaged() const noexcept { return static_cast<std::int64_t>(m_page) == m_config.damagePage && m_tries == 0; }

   void EndPage()
   {
      if (m_large && IsDamaged()) {
         m_buffer[0] ^= 0x01;
      }
      bool ok = m_pageOk;
      if (m_large) {
         ok = ok && common::CRC32::Calc(std::span<const std::uint8_t>(m_buffer)) == m_crc;
      }
      if (!ok) {
         ++m_failedChecks;
         TARVO_WARN(tools, "unitsim: boot loader {}: page {} failed its check", m_config.node, m_page);
         if (++m_tries >= m_config.maxTries) {
            m_state = State::Failed;
            return;
         }
         RequestPage();
         return;
      }
      m_tries = 0;
      m_image.insert(m_image.end(), m_buffer.begin(), m_buffer.end());
      ++m_page;
      if (m_page < PagesToAsk()) {
         RequestPage();
         return;
      }
      m_image.resize(static_cast<std::size_t>(m_pageCount) * SmallPage);
      m_state = State::Done;
      TARVO_LOG(tools, "unitsim: boot loader {}: image of {} bytes received, CRC32 0x{:08x}", m_config.node,
                m_image.size(), common::CRC32::Calc(std::span<const std::uint8_t>(m_image)));
   }

   Config m_config;
   Post m_post;
   mutable std::mutex m_mutex;
   State m_state = State::Waiting;
   bool m_reported = false;
   std::uint32_t m_lastReportMs = 0;
   std::uint8_t m_display = 0;
   std::uint8_t m_startByte = 0;
   bool m_large = false;
   std::uint32_t m_pageCount = 0;
   std::uint32_t m_page = 0;
   int m_tries = 0;
   int m_failedChecks = 0;
   int m_frame = 0;
   bool m_pageOk = true;
   std::uint32_t m_crc = 0;
   std::vector<std::uint8_t> m_buffer;
   std::vector<std::uint8_t> m_image;
   ImageCallback m_onImage;
   // Frames taken while receiving, and what AskAgainIfSilent last saw.
   std::uint64_t m_frames = 0;
   std::uint64_t m_framesSeen = 0;
   std::uint32_t m_seenMs = 0;
   bool m_watching = false;
   int m_silentAsks = 0;
};

} // namespace unitsim
