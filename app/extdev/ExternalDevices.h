#pragma once

#include "app/DataRecorder.h"
#include "devices/extdev/AbstractDevice.h"
#include "devices/extdev/Device.h"
#include "devices/serial/UDPListen.h"
#include "services/update/ModelData.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace can {
class DirectNOD;
}
namespace option {
struct CO;
struct SerialPort;
struct Traffic;
} // namespace option
namespace vazu {
class AbstractSender;
namespace gdl90 {
class DeviceSerial;
}
namespace gnss {
class ExtendedReceiverNMEA;
class GNSS;
} // namespace gnss
namespace traffic {
class AssignShortId;
} // namespace traffic
namespace radio {
class Radio;
}
namespace transponder {
class ITransponder;
}
namespace extdev {
class SerialCOLevel;
}
} // namespace vazu
namespace nmea {
class Constellations;
}

namespace tarvo {

// The device nodes of serial ports 1 to 4: boards of hardware version 3.10
// (0x3A) or above 0x3F, and all others.
inline constexpr std::array<std::string_view, 4> A20_3_10_SERIAL_PORT_NAMES{"/dev/ttyS4", "/dev/ttyS3", "/dev/ttyS2",
                                                                            "/dev/ttyS1"};
inline constexpr std::array<std::string_view, 4> A20_SERIAL_PORT_NAMES{"/dev/ttyS3", "/dev/ttyS2", "/dev/ttyS4",
                                                                       "/dev/ttyS1"};

// The devices on the display's serial ports and the GDL 90 receiver on UDP,
// made from the serial-port, CO and traffic options, and the thread
// "ext devices" that drives them: each pass runs every device's Process in
// creation order, then waits up to 105 ms for input on their descriptors.
//
// The GDL 90 port, when another socket holds it at the start, is tried
// again every udpRetryMs by the thread's passes until it is bound.
//
// The list changes only while the thread is stopped (construction,
// CreateTest, destruction). Role references (the NMEA navigator, the GDL 90
// receiver, the radio and the transponder) point into the list; they are cleared before the devices they
// point to go, and whoever holds one is told through the replaced-hook.
class ExternalDevices
{
public:
   struct Environment
   {
      vazu::AbstractSender* sender = nullptr; // the display's CAN sender
      can::DirectNOD* store = nullptr;        // the live value store
      std::uint16_t udpPort = 4000;           // GDL 90 over the network
      std::uint32_t startDelayMs = 1000;      // before the first pass
      // How often the GDL 90 port is tried again while another socket
      // holds it (a program that ended a moment ago, not yet gone).
      std::uint32_t udpRetryMs = 1000;
      // The address GDL 90 is taken on (every local one) and its one sender
      // (empty: the first heard).
      std::string udpAddress = serial::UDPListen::DefaultAddress;
      std::string udpSource{};
      // What the NMEA output sends: the model's GNSS banks and constellations.
      const vazu::gnss::GNSS* gnss = nullptr;
      const nmea::Constellations* constellations = nullptr;
   };
   struct Created
   {
      int descriptor = -1;
      std::unique_ptr<vazu::extdev::AbstractDevice> device;
      // The parts of the device the radio and transponder fronts drive.
      vazu::radio::Radio* radio = nullptr;
      vazu::transponder::ITransponder* transponder = nullptr;
   };
   static constexpr int PollTimeoutMs = 105;

   ExternalDevices(Environment environment, const option::SerialPort& ports, const option::CO& co,
                   const option::Traffic& traffic, const update::ModelData& board);
   ~ExternalDevices();
   ExternalDevices(const ExternalDevices&) = delete;
   ExternalDevices& operator=(const ExternalDevices&) = delete;

   void StartProcessLoop();
   void StopProcessLoop();
   bool IsRunning() const noexcept { return m_thread.joinable(); }

   // A device of the kind on the port; the descriptor is negative when the
   // port could not be opened (the device is still made, but not polled).
   // Null for a kind without a device here.
   Created CreateDevice(vazu::extdev::Device kind, std::uint32_t speed, std::string_view port, const option::CO& co);
   void ConstructA20(const option::SerialPort& ports, const option::CO& co);
   void ConstructPC(const option::SerialPort& ports, const option::CO& co);
   // Replaces every device by the production test of ports 1 to 4; only on
   // CPU kind 3 (A20).
   void CreateTest(update::ModelData::CPU cpu);

   vazu::extdev::AbstractDevice* GetTestDevice(std::size_t index) const;
   std::size_t GetDeviceCount() const noexcept { return m_devices.size(); }
   int GetDescriptor(std::size_t index) const;

   // Role references, null when no such device exists.
   vazu::gnss::ExtendedReceiverNMEA* GetExternalNMEAReceiver() const noexcept { return m_nmeaIn; }
   vazu::gdl90::DeviceSerial* GetGdl90Device() const noexcept { return m_gdl90; }
   vazu::radio::Radio* GetRadio() const noexcept { return m_radio; }
   vazu::transponder::ITransponder* GetTransponder() const noexcept { return m_transponder; }
   // The configured serial CO sensor (the maker's), else null.
   const vazu::extdev::SerialCOLevel* GetSerialCO() const;
   core::DataRecorder& GetGdl90Recorder() noexcept { return *m_gdl90Recorder; }
   const std::array<std::string_view, 4>& GetPortNames() const noexcept { return *m_portNames; }

   // Called on the GUI thread after the devices were replaced, once the
   // old role references are gone.
   void SetOnDevicesReplaced(std::function<void()> fn) { m_onReplaced = std::move(fn); }

private:
   void Loop(std::stop_token stop);
   void Append(Created created);
   void ClearReferences() noexcept;
   // Tries the GDL 90 port again when it is due; its descriptor once open.
   int RetryUdp(std::uint32_t& lastTry);

   Environment m_env;
   const std::array<std::string_view, 4>* m_portNames;
   std::vector<std::pair<int, std::unique_ptr<vazu::extdev::AbstractDevice>>> m_devices;
   vazu::gnss::ExtendedReceiverNMEA* m_nmeaIn = nullptr;
   vazu::gdl90::DeviceSerial* m_gdl90 = nullptr;
   // The GDL 90 listener while its port is held by another socket; used by
   // the thread alone while it runs.
   serial::UDPListen* m_udpClosed = nullptr;
   // Its descriptor once a later try bound it (a thread started after
   // polls it too).
   std::atomic<int> m_udpOpened{-1};
   vazu::radio::Radio* m_radio = nullptr;
   vazu::transponder::ITransponder* m_transponder = nullptr;
   std::unique_ptr<core::DataRecorder> m_gdl90Recorder;
   // The display's one short-id table, shared by its traffic receivers.
   std::shared_ptr<vazu::traffic::AssignShortId> m_shortIds;
   std::function<void()> m_onReplaced;
   std::mutex m_waitMutex;
   std::condition_variable_any m_wait;
   // Last: stopped and joined first when the container goes.
   std::jthread m_thread;
};

} // namespace tarvo
