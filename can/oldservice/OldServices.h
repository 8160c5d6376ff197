#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/oldservice/DataDownload.h"
#include "can/oldservice/DataUpload.h"
#include "can/oldservice/FlashProgramming.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace can::oldservice {

class APS_A;

// The older node services of the bus: requests on id 128 and responses on 129
// with the service code in data byte 2: data download (2), data upload (3),
// flash programming (6), module information (12) and module configuration
// (13), each as requester (A, this node asks) and responder (B, another node
// asks this one). A unit simulator uses the same class with its own unit
// object.
//
// The receive thread (Process) and the update thread (CheckTimeouts, Update)
// run under the CAN handler's mutex; the start operations come from the GUI
// thread. An own mutex, below the handler's, serialises the two. It is
// recursive because the unit callbacks may read the requesters' state back.
class OldServices
{
public:
   explicit OldServices(AbstractUnit* unit) noexcept : m_unit(unit) {}

   // Ids 128 (except the sign of life) and 129.
   void Process(const Message& message);
   // Id 127: a unit reports a boot-load error (firmware programming).
   void OnAPSBootloadError(const Message& message);
   // Ids 2000, 2001 and 2004 (firmware programming).
   void HandleAPS(const Message& message);

   // Time-outs of the requesters and responders.
   void CheckTimeouts();
   // Lets the download requester, the firmware programming and the upload
   // responder each send their next frame; returns the number of frames sent.
   int Update();

   // Whether boot-load errors of other units start a firmware programming
   // (true on the master display only).
   void SetAnswerBootloadErrors(bool answer) noexcept { m_answerBootloadErrors = answer; }
   bool GetAnswerBootloadErrors() const noexcept { return m_answerBootloadErrors; }

   AbstractUnit* GetUnit() const noexcept { return m_unit; }

   // The firmware programming requester (not owned) that ids 127 and
   // 2000-2004, the time-outs and the update passes reach; null: none.
   void SetAPS(APS_A* aps) noexcept { m_aps.store(aps, std::memory_order_release); }
   APS_A* GetAPS() const noexcept { return m_aps.load(std::memory_order_acquire); }
   // Starts a firmware programming run of the unit; false without a
   // requester or when it refuses. bootloaderVersion 255: the unit runs its
   // application.
   bool StartAPS(std::uint8_t applicationNode, std::uint8_t hardwareId, std::uint8_t bootloaderVersion,
                 std::uint8_t hardwareVersion, std::uint8_t softwareVersion);

   // Requester starts (GUI thread). A running transfer is never disturbed:
   // each refuses while its requester is active, else resets and starts it.
   bool StartDownloadService(std::uint8_t node, std::uint8_t count, std::uint32_t dataId, std::uint8_t parameter);
   bool StartUploadService(std::uint8_t node, std::uint8_t count, std::uint32_t dataId);
   bool ProgramFlash(std::uint8_t node);
   bool RequestModuleInformation(std::uint8_t node, std::uint8_t code, std::uint32_t info);
   bool ConfigureModule(std::uint8_t node, std::uint8_t code, DataType type, Register value, std::uint8_t parameter);

   // Broadcast download on ids 2002 (header) and 2003 (data): at most 80
   // bytes; only `length` bytes of `data` are read, the last frame is padded.
   bool Broadcast(std::uint8_t code, const std::uint8_t* data, std::uint8_t length);

   // Outcome of the requesters, polled by the blocking callers.
   int GetDownloadState() const;
   std::uint8_t GetDownloadNode() const;
   void ResetDownload();
   std::uint8_t GetUploadState() const;
   void ResetUpload();
   int GetFlashState() const;
   void ResetFlash();

   // Responder states, for tests and diagnostics.
   int GetDownloadResponderState() const;
   std::uint8_t GetUploadResponderState() const;

private:
   void ProcessResponse(const Message& m);
   void ProcessRequest(const Message& m);
   void AnswerModuleInfo(const Message& m) const;
   void AnswerModuleConfig(const Message& m) const;

   AbstractUnit* m_unit;
   std::atomic<bool> m_answerBootloadErrors{false};
   std::atomic<APS_A*> m_aps{nullptr};
   mutable std::recursive_mutex m_mutex;
   DDS_A m_ddsA;
   DDS_B m_ddsB;
   FPS_A m_fpsA;
   DUS_A m_dusA;
   DUS_B m_dusB;
};

} // namespace can::oldservice
