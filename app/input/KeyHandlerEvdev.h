#pragma once

#include "app/input/KeyHandler.h"

#include <QObject>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace core {

// The key handler of boards from hardware version 3.10 on: reads the unit's
// own keys and knob from the Linux input devices whose name begins with
// "zav-", one reader thread each, and posts them as Qt key events to the
// application, where they take the road of every key event, each stamped
// with its record's time (the monotonic clock, asked of the device).
//
// A reader takes whole `struct input_event` records of this platform. The
// kernel's key repeat (value 2) is not a release and is dropped: a held key
// stays held, so its long press is seen.
class KeyHandlerV3A20_evdev : public KeyHandlerV3A20
{
public:
   static constexpr std::uint16_t EvKey = 1;
   static constexpr std::uint16_t EvRel = 2;
   static constexpr int WakeMs = 100; // how soon a reader sees a stop
   // Linux key codes and the Qt keys they stand for, searched in order.
   static const std::array<std::pair<int, int>, 10> keyMap;

   // Events go to the receiver; null: the application object.
   explicit KeyHandlerV3A20_evdev(KeyTarget target, QObject* receiver = nullptr);
   ~KeyHandlerV3A20_evdev() override;

   // Scans the rooted "/dev/input/" and starts a reader per taken device.
   void Start();
   // The body of one reader: until a stop or a failed read.
   void Read(std::stop_token stop, int fd);
   std::size_t GetReaderCount() const noexcept { return m_readers.size(); }
   // Readers that met the end of their device or a failed read; all their
   // keys are posted by then.
   std::size_t GetEndedReaderCount() const noexcept { return m_ended.load(); }

   // The Qt key of a Linux key code; Key_Space for one outside the map.
   static std::optional<int> MapKey(int code) noexcept;
   // The device's name: EVIOCGNAME, else the name file of its sysfs entry.
   static std::string ReadDeviceName(int fd, const std::string& stem);

private:
   void Post(int type, int key, std::uint32_t madeAt) const;

   QObject* m_receiver;
   std::vector<std::jthread> m_readers;
   std::atomic<std::size_t> m_ended{0};
};

} // namespace core
