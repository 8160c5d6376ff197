#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace can::oldservice {

// The display's side of a unit's firmware programming (ids 127, 2000, 2001,
// 2004). A start frame tells the unit the number of 512-byte pages; the unit
// then asks for page after page (id 2001) and the requester streams each page
// one frame per update pass: 128 words of a 512-byte page on id 2000, or the
// CRC of a 2048-byte page on id 2004 and its 256 eight-byte frames on id 2000.
// The unit's silence ends the run.
//
// States:
//   Idle --Start--> WaitingRequest --page request--> SendingPage --last frame--> WaitingRequest
//   WaitingRequest/SendingPage --deadline, nothing sent yet--> NoRequest
//   WaitingRequest/SendingPage --deadline after pages went out--> Ended (the normal end)
//   WaitingRequest --page not available--> PageMissing
//   NoRequest/Ended/PageMissing --next update pass--> Finished
//
// The page count and the pages come from the unit object (GetAPSPageCount,
// GetAPSPageAddress). Frames come in on the receive thread, Update and
// CheckTimeout run on the update thread, Start may come from the GUI thread:
// an own mutex, below the CAN handler's, serialises them.
class APS_A
{
public:
   enum State : std::uint8_t
   {
      Idle = 0,
      WaitingRequest = 1,
      SendingPage = 2,
      NoRequest = 4,
      Ended = 5,
      PageMissing = 6,
      Finished = 7,
   };

   static constexpr std::uint8_t ProgrammingCode = 100;
   static constexpr std::uint8_t PageMode2048 = 2;
   static constexpr std::uint8_t PageMode512 = 255;
   static constexpr std::uint8_t DirectBootloader = 255; // the unit runs its application
   static constexpr std::uint32_t StartTimeoutMs = 800;
   static constexpr std::uint32_t PageTimeoutMs = 2500;
   static constexpr std::uint32_t SmallPage = 512;
   static constexpr std::uint32_t LargePage = 2048;

   explicit APS_A(AbstractUnit* unit) noexcept : m_unit(unit) {}
   APS_A(const APS_A&) = delete;
   APS_A& operator=(const APS_A&) = delete;

   // Starts a programming run. bootloaderVersion 255: the unit runs its
   // application and softwareVersion is its version; otherwise the run was
   // started by the unit's boot loader and softwareVersion is its random id
   // (echoed in the start frame).
   bool Start(std::uint8_t applicationNode, std::uint8_t hardwareId, std::uint8_t bootloaderVersion,
              std::uint8_t hardwareVersion, std::uint8_t softwareVersion);

   // Id 127: a unit's boot loader asks for its firmware. Started only when
   // answer is set (the master display) and no run is active.
   void OnBootloadError(const Message& message, bool answer);
   // Ids 2000, 2001 and 2004; only page requests (2001, code 100) are taken.
   void HandleFrame(const Message& message);

   // One frame of the current page; the finished states settle. Returns
   // whether a frame was sent.
   bool Update();
   void CheckTimeout();
   void Reset();

   State GetState() const;
   // How the last run ended (NoRequest, Ended or PageMissing); Idle from a
   // start until that run ends. A reset keeps it: the run's starter asks
   // after the programmer let go of the image.
   State GetLastEnd() const;
   // True in WaitingRequest and SendingPage.
   bool IsActive() const;
   std::uint8_t GetTargetNode() const;
   std::uint8_t GetPageMode() const;
   std::uint32_t GetPageCount() const;

private:
   void ResetLocked() noexcept;
   bool StartLocked(std::uint8_t applicationNode, std::uint8_t hardwareId, std::uint8_t bootloaderVersion,
                    std::uint8_t hardwareVersion, std::uint8_t softwareVersion);
   void ProcessResponse(const Message& message);
   bool SendFrame();

   AbstractUnit* m_unit;
   mutable std::mutex m_mutex;
   std::uint8_t m_targetNode = 0;
   std::uint8_t m_applicationNode = 0;
   State m_state = Idle;
   State m_lastEnd = Idle;
   bool m_largePages = false;
   int m_frameIndex = 0;
   std::uint32_t m_deadline = 0;
   bool m_timerOn = false;
   std::array<std::uint8_t, LargePage> m_page{};
   std::uint32_t m_pageCrc = 0;
   std::uint8_t m_bootloaderVersion = 0;
   std::uint8_t m_hardwareVersion = 0;
   std::uint8_t m_pageMode = 0;
   std::uint32_t m_pageCount = 0;
};

} // namespace can::oldservice
