#pragma once

// Every frame on an in-process bus as another node's port sees it, kept in
// order: what the display sent to the units (their commands and pushes)
// byte for byte. Header-only, for the display's tests.

#include "can/Message.h"
#include "can/port/LocalBus.h"

#include <memory>
#include <mutex>
#include <vector>

namespace unitsim {

class FrameRecorder
{
public:
   explicit FrameRecorder(std::shared_ptr<can::LocalBus> bus)
      : m_port(std::move(bus), [this](const can::Message& m) {
           std::lock_guard lock(m_mutex);
           m_frames.push_back(m);
        })
   {
      m_port.StartLoopProcess();
   }
   ~FrameRecorder() { m_port.StopLoopProcess(); }
   FrameRecorder(const FrameRecorder&) = delete;
   FrameRecorder& operator=(const FrameRecorder&) = delete;

   // The frames with the message id, from the source node (any when 0).
   std::vector<can::Message> Frames(can::Id id, std::uint8_t source = 0) const
   {
      std::lock_guard lock(m_mutex);
      std::vector<can::Message> found;
      for (const can::Message& m : m_frames) {
         if (m.GetId() == id && (source == 0 || m.GetSource() == source)) {
            found.push_back(m);
         }
      }
      return found;
   }
   void Clear()
   {
      std::lock_guard lock(m_mutex);
      m_frames.clear();
   }

private:
   mutable std::mutex m_mutex;
   std::vector<can::Message> m_frames;
   can::LocalBusPort m_port; // last: stopped before the frames go
};

} // namespace unitsim
