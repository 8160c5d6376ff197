/*
 * Builds the devices from the port options, records which of them fill special roles, and drives
 * them from one thread. Construction picks the port names, creates a device per configured port
 * and passes each through Append, which stores it and sets the role pointers. The loop then walks
 * that list without a lock, so the thread must be stopped before the list is touched. Role
 * pointers and the pending UDP listener point into objects the list owns, and are reset whenever
 * it is emptied. The constructor does not start the thread; StartProcessLoop does.
 */
#include "app/extdev/ExternalDevices.h"

#include "devices/extdev/ACD.h"
#include "devices/extdev/BusDevice.h"
#include "devices/extdev/SerialCOGD40.h"
#include "devices/extdev/SerialCOLevel.h"
#include "devices/extdev/SerialTest.h"
#include "devices/flarm/ReceiverFlarm.h"
#include "devices/gdl90/DeviceSerial.h"
#include "devices/gnss/ExtendedReceiverNMEA.h"
#include "devices/nmeaout/NMEAOut.h"
#include "devices/radio/ATR833.h"
#include "devices/radio/KRT2.h"
#include "devices/radio/Trig.h"
#include "devices/serial/SerialLinux.h"
#include "devices/serial/UDPListen.h"
#include "devices/transponder/TRT800.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionCO.h"
#include "options/OptionSerialPort.h"
#include "options/OptionTraffic.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace tarvo {

using vazu::extdev::Device;

namespace {

// 0x3A is taken singly and the range starts at 0x40, so 0x3B to 0x3F still use the older names.
bool UsesNewPortNames(std::uint8_t hardwareVersion) noexcept
{
   return hardwareVersion == 0x3A || hardwareVersion > 0x3F;
}

// A radio or transponder driver on its bus, offered to its front.
template <typename Driver>
ExternalDevices::Created MakeDriverDevice(int fd, std::unique_ptr<serial::AbstractBus> bus)
{
   // The driver lives inside the heap-allocated device, so its address stays valid when the
   // unique_ptr is moved into created and later into the list.
   auto device = std::make_unique<vazu::extdev::BusDevice<Driver>>(std::move(bus));
   ExternalDevices::Created created;
   if constexpr (std::is_base_of_v<vazu::radio::Radio, Driver>) {
      created.radio = &device->GetDriver();
   } else {
      created.transponder = &device->GetDriver();
   }
   created.descriptor = fd;
   created.device = std::move(device);
   return created;
}

} // namespace

ExternalDevices::ExternalDevices(Environment environment, const option::SerialPort& ports, const option::CO& co,
                                 const option::Traffic& traffic, const update::ModelData& board)
   : m_env(environment),
     m_portNames(UsesNewPortNames(board.GetHardwareVersion()) ? &A20_3_10_SERIAL_PORT_NAMES : &A20_SERIAL_PORT_NAMES),
     m_gdl90Recorder(std::make_unique<core::DataRecorder>("GDL90")),
     m_shortIds(std::make_shared<vazu::traffic::AssignShortId>())
{
   switch (board.GetCPU()) {
   case update::ModelData::CPU::A20: ConstructA20(ports, co); break;
   case update::ModelData::CPU::PC: ConstructPC(ports, co); break;
   default: break; // the older boards' ports are not known here
   }
   // Serial wins over the network: m_gdl90 is already set if a port was configured for GDL 90, and
   // then no UDP listener is made.
   if (m_gdl90 == nullptr && traffic.networkSource == option::Traffic::GDL90Udp) {
      auto bus = std::make_unique<serial::UDPListen>(m_env.udpPort, m_env.udpAddress, m_env.udpSource);
      if (!bus->Open()) {
         TARVO_WARN(devices, "ExternalDevices: GDL 90 port {} tried again every {} ms until it is free", m_env.udpPort,
                    m_env.udpRetryMs);
         // The raw pointer is taken before the bus is moved into the device, so that RetryUdp can
         // reach the listener later. The device is made even though the port is closed.
         m_udpClosed = bus.get();
      }
      const int fd = bus->GetDescriptor();
      auto device = std::make_unique<vazu::gdl90::DeviceSerial>(std::move(bus), m_env.sender, m_shortIds);
      Append({fd, std::move(device)});
   }
}

ExternalDevices::~ExternalDevices()
{
   // The loop uses the devices until it is joined, so they may be destroyed only after that.
   if (IsRunning()) {
      StopProcessLoop();
   }
   ClearReferences();
   m_devices.clear();
}

void ExternalDevices::Append(Created created)
{
   // Dropping empty results here keeps null devices out of the list, which lets Loop call Process
   // without a test.
   if (!created.device) {
      return;
   }
   // The last device of a role wins.
   if (auto* gdl90 = dynamic_cast<vazu::gdl90::DeviceSerial*>(created.device.get())) {
      core::DataRecorder* recorder = m_gdl90Recorder.get();
      // The callback holds a plain pointer to the recorder. The recorder is declared after
      // m_devices and would be destroyed first, but the destructor body clears the devices before
      // any member goes.
      gdl90->SetRecorder([recorder](std::span<const std::uint8_t> bytes) { recorder->Write(bytes); });
      m_gdl90 = gdl90;
   } else if (auto* nmea = dynamic_cast<vazu::gnss::ExtendedReceiverNMEA*>(created.device.get())) {
      m_nmeaIn = nmea;
   }
   if (created.radio != nullptr) {
      m_radio = created.radio;
   }
   if (created.transponder != nullptr) {
      m_transponder = created.transponder;
   }
   m_devices.emplace_back(created.descriptor, std::move(created.device));
}

// Call it with the thread stopped, as the loop works with m_udpClosed. m_udpOpened goes back to -1
// so that a thread started later does not poll a descriptor whose listener is gone.
void ExternalDevices::ClearReferences() noexcept
{
   m_nmeaIn = nullptr;
   m_gdl90 = nullptr;
   m_udpClosed = nullptr;
   m_udpOpened = -1;
   m_radio = nullptr;
   m_transponder = nullptr;
}

ExternalDevices::Created ExternalDevices::CreateDevice(Device kind, std::uint32_t speed, std::string_view port,
                                                       const option::CO& co)
{
   auto bus = std::make_unique<serial::SerialLinux>(std::string(port));
   bus->Open();
   bus->SetSpeed(speed);
   // Read before the switch, because every branch that makes a device moves the bus away. A branch
   // returning {} lets the bus be destroyed here, and Append ignores the result.
   const int fd = bus->GetDescriptor();
   switch (kind) {
   case Device::GDL90:
      return {fd, std::make_unique<vazu::gdl90::DeviceSerial>(std::move(bus), m_env.sender, m_shortIds)};
   case Device::NMEAIn: return {fd, std::make_unique<vazu::gnss::ExtendedReceiverNMEA>(std::move(bus))};
   case Device::Flarm:
      if (m_env.store == nullptr) {
         return {};
      }
      return {fd, std::make_unique<vazu::flarm::ReceiverFlarm>(std::move(bus), *m_env.store, m_env.sender, m_shortIds)};
   case Device::KRT2: return MakeDriverDevice<vazu::radio::KRT2>(fd, std::move(bus));
   case Device::ATR833: return MakeDriverDevice<vazu::radio::ATR833>(fd, std::move(bus));
   case Device::TrigRadio: return MakeDriverDevice<vazu::radio::Trig>(fd, std::move(bus));
   case Device::TRT800: return MakeDriverDevice<vazu::transponder::TRT800>(fd, std::move(bus));
   case Device::ACDRadio:
   case Device::ACDTransponder:
   case Device::ACDRadioTransponder: {
      auto acd = std::make_unique<vazu::extdev::ACD>(std::move(bus));
      Created created;
      // One ACD unit can serve both roles, and the kind decides which are offered: ACDRadio sets
      // only the radio, ACDTransponder only the transponder, and ACDRadioTransponder both.
      if (kind != Device::ACDTransponder) {
         created.radio = &acd->GetRadio();
      }
      if (kind != Device::ACDRadio) {
         created.transponder = &acd->GetTransponder();
      }
      created.descriptor = fd;
      created.device = std::move(acd);
      return created;
   }
   case Device::NMEAOut:
   case Device::NMEAOutAltitude:
   case Device::KTX2:
      // The output device takes all three by reference, so each pointer must be non-null before it
      // is dereferenced below.
      if (m_env.store == nullptr || m_env.gnss == nullptr || m_env.constellations == nullptr) {
         TARVO_WARN(devices, "ExternalDevices: \"{}\" on {} has no fix to send", vazu::extdev::GetDeviceName(kind),
                    port);
         return {};
      }
      return {fd, std::make_unique<vazu::extdev::NMEAOutDevice>(std::move(bus), kind, *m_env.store, *m_env.gnss,
                                                                *m_env.constellations)};
   case Device::OrvelantCO:
   case Device::GD40:
      if (m_env.sender == nullptr) {
         TARVO_WARN(devices, "ExternalDevices: \"{}\" on {} has no CAN sender", vazu::extdev::GetDeviceName(kind),
                    port);
         return {};
      }
      if (kind == Device::GD40) {
         return {fd, std::make_unique<vazu::extdev::SerialCOGD40>(std::move(bus), *m_env.sender)};
      }
      return {fd, std::make_unique<vazu::extdev::SerialCOLevel>(std::move(bus), *m_env.sender, co)};
   default: return {}; // no device for this kind; the bus goes with this scope
   }
}

// Index i ties together the option's device, its baud rate and the port name. Unused ports leave
// no gap in the list: with only ports 1 and 3 configured, their devices sit at indexes 0 and 1.
void ExternalDevices::ConstructA20(const option::SerialPort& ports, const option::CO& co)
{
   for (std::size_t i = 0; i < m_portNames->size(); ++i) {
      const auto kind = static_cast<Device>(ports.devices[i]);
      if (kind == Device::None) {
         continue;
      }
      Append(CreateDevice(kind, ports.baudRates[i], (*m_portNames)[i], co));
   }
}

void ExternalDevices::ConstructPC(const option::SerialPort&, const option::CO& co)
{
   static constexpr std::string_view Name = "/dev/ttyUSB1";
   const std::string path = common::RootedPath(std::string(Name));
   // This open is only a probe: without the adapter no device is made at all. O_NONBLOCK keeps the
   // open from waiting for a carrier, and O_NOCTTY keeps the port from becoming the controlling
   // terminal.
   const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd < 0) {
      return;
   }
   ::close(fd);
   Append(CreateDevice(Device::NMEAIn, 0, Name, co));
}

// If a loop is already running it is moved aside, then stopped and joined after its successor has
// been created. On a stopped container the moved thread is empty and only the creation happens.
void ExternalDevices::StartProcessLoop()
{
   std::jthread old = std::move(m_thread);
   m_thread = std::jthread([this](std::stop_token stop) { Loop(stop); });
   if (old.joinable()) {
      old.request_stop();
      m_wait.notify_all();
      old.join();
   }
}

// Blocks until the loop returns. The stop request ends the start delay at once, but a pass under
// way first finishes its Process calls and its poll, which can take up to PollTimeoutMs more.
// Without a thread it does nothing.
void ExternalDevices::StopProcessLoop()
{
   if (!m_thread.joinable()) {
      return;
   }
   m_thread.request_stop();
   m_wait.notify_all();
   m_thread.join();
   m_thread = std::jthread();
}

void ExternalDevices::Loop(std::stop_token stop)
{
   TARVO_LOG(devices, "Starting external devices thread.");
   ::prctl(PR_SET_NAME, "ext devices", 0, 0, 0);
   std::vector<pollfd> fds;
   for (const auto& [fd, device] : m_devices) {
      // Ports that failed to open have a negative descriptor and are left out of the poll, though
      // their devices still get Process on every pass.
      if (fd > 0) {
         fds.push_back(pollfd{fd, POLLIN, 0});
      }
   }
   // The list keeps the descriptor recorded at creation, so a UDP port bound later by an earlier
   // thread has to be picked up from here.
   if (const int udp = m_udpOpened; udp > 0) {
      fds.push_back(pollfd{udp, POLLIN, 0});
   }
   {
      std::unique_lock lock(m_waitMutex);
      // The predicate is constantly false, so only the timeout or a stop request ends this wait; a
      // bare notify does not.
      m_wait.wait_for(lock, stop, std::chrono::milliseconds(m_env.startDelayMs), [] { return false; });
   }
   // Counting starts after the delay. With the default 1000 ms for both, the first UDP retry comes
   // about 2000 ms after the thread starts.
   std::uint32_t udpTried = common::GetTime();
   while (!stop.stop_requested()) {
      if (const int udp = RetryUdp(udpTried); udp > 0) {
         fds.push_back(pollfd{udp, POLLIN, 0});
      }
      for (auto& [fd, device] : m_devices) {
         device->Process();
      }
      // Any input wakes the pass at once; the devices read it themselves.
      ::poll(fds.data(), fds.size(), PollTimeoutMs);
   }
   TARVO_LOG(devices, "Exiting external device container thread.");
}

// Returns a descriptor just once, on the pass that binds the port, so Loop adds it to its poll set
// a single time. Being checked once per pass, a retry can come somewhat later than udpRetryMs.
int ExternalDevices::RetryUdp(std::uint32_t& lastTry)
{
   const std::uint32_t now = common::GetTime();
   if (m_udpClosed == nullptr || common::MsSince(lastTry, now) < m_env.udpRetryMs) {
      return -1;
   }
   // Set before the attempt, so a refused try also waits a full interval: refused at 5000, it is
   // not repeated before 6000 with the default.
   lastTry = now;
   if (!m_udpClosed->Open()) {
      return -1; // the listener logged the first refusal only
   }
   TARVO_LOG(devices, "ExternalDevices: GDL 90 listens on {}", m_udpClosed->GetName());
   // Clearing m_udpClosed ends the retries, and storing the descriptor keeps it for a thread
   // started later.
   m_udpOpened = std::exchange(m_udpClosed, nullptr)->GetDescriptor();
   return m_udpOpened;
}

void ExternalDevices::CreateTest(update::ModelData::CPU cpu)
{
   if (cpu != update::ModelData::CPU::A20) {
      return;
   }
   // The order matters: the thread is joined, the references are reset, and only then are the
   // devices destroyed. When the hook runs the old devices no longer exist, so it must drop its
   // pointers without calling through them.
   StopProcessLoop();
   ClearReferences();
   m_devices.clear();
   if (m_onReplaced) {
      m_onReplaced(); // nothing may keep a device of the old list
   }
   for (std::size_t i = 0; i < m_portNames->size(); ++i) {
      auto bus = std::make_unique<serial::SerialLinux>(std::string((*m_portNames)[i]));
      bus->Open();
      const int fd = bus->GetDescriptor();
      // Every port gets an entry, opened or not, so index i is port i + 1 and GetTestDevice(0) is
      // port 1. These entries bypass Append, leaving all role pointers null.
      m_devices.emplace_back(fd, std::make_unique<vazu::extdev::SerialTest>(std::move(bus), static_cast<int>(i + 1)));
   }
   StartProcessLoop();
}

// Nothing checks that the test list is in place; before CreateTest this gives the configured
// device at that position.
vazu::extdev::AbstractDevice* ExternalDevices::GetTestDevice(std::size_t index) const
{
   return index < m_devices.size() ? m_devices[index].second.get() : nullptr;
}

// Searches on each call and returns the first match in creation order, whereas for the roles set
// in Append the last device counts.
const vazu::extdev::SerialCOLevel* ExternalDevices::GetSerialCO() const
{
   for (const auto& device : m_devices) {
      if (const auto* co = dynamic_cast<const vazu::extdev::SerialCOLevel*>(device.second.get())) {
         return co;
      }
   }
   return nullptr;
}

// Gives the value stored when the device was made; a UDP port bound later is not written back
// here. The -1 for an index past the end looks the same as a port that did not open.
int ExternalDevices::GetDescriptor(std::size_t index) const
{
   return index < m_devices.size() ? m_devices[index].first : -1;
}

} // namespace tarvo
