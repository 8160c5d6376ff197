#include "app/extdev/ExternalDevices.h"

#include "devices/extdev/SerialTest.h"
#include "devices/flarm/ReceiverFlarm.h"
#include "devices/gdl90/DeviceSerial.h"
#include "devices/gnss/ExtendedReceiverNMEA.h"
#include "devices/serial/SerialLinux.h"
#include "devices/serial/UDPListen.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "options/OptionCO.h"
#include "options/OptionSerialPort.h"
#include "options/OptionTraffic.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace tarvo {

using vazu::extdev::Device;

namespace {

bool UsesNewPortNames(std::uint8_t hardwareVersion) noexcept
{
   return hardwareVersion == 0x3A || hardwareVersion > 0x3F;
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
   }
   if (m_gdl90 == nullptr && traffic.networkSource == option::Traffic::GDL90Udp) {
      auto bus = std::make_unique<serial::UDPListen>(m_env.udpPort, m_env.udpAddress, m_env.udpSource);
      bus->Open();
      const int fd = bus->GetDescriptor();
      auto device = std::make_unique<vazu::gdl90::DeviceSerial>(std::move(bus), m_env.sender, m_shortIds);
      Append({fd, std::move(device)});
   }
}

ExternalDevices::~ExternalDevices()
{
   if (IsRunning()) {
      StopProcessLoop();
   }
   ClearReferences();
   m_devices.clear();
}

void ExternalDevices::Append(Created created)
{
   if (!created.device) {
      return;
   }
   // The last device of a role wins.
   if (auto* gdl90 = dynamic_cast<vazu::gdl90::DeviceSerial*>(created.device.get())) {
      core::DataRecorder* recorder = m_gdl90Recorder.get();
      gdl90->SetRecorder([recorder](std::span<const std::uint8_t> bytes) { recorder->Write(bytes); });
      m_gdl90 = gdl90;
   } else if (auto* nmea = dynamic_cast<vazu::gnss::ExtendedReceiverNMEA*>(created.device.get())) {
      m_nmeaIn = nmea;
   }
   m_devices.emplace_back(created.descriptor, std::move(created.device));
}

void ExternalDevices::ClearReferences() noexcept
{
   m_nmeaIn = nullptr;
   m_gdl90 = nullptr;
}

ExternalDevices::Created ExternalDevices::CreateDevice(Device kind, std::uint32_t speed, std::string_view port,
                                                       const option::CO&)
{
   auto bus = std::make_unique<serial::SerialLinux>(std::string(port));
   bus->Open();
   bus->SetSpeed(speed);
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
   case Device::KRT2:
   case Device::ATR833:
   case Device::TrigRadio:
   case Device::ACDRadio:
   case Device::ACDTransponder:
   case Device::ACDRadioTransponder:
   case Device::NMEAOut:
   case Device::NMEAOutAltitude:
   case Device::KTX2:
   case Device::TRT800:
   case Device::OrvelantCO:
   case Device::GD40:
      // Their drivers come with the radios, transponders, NMEA output and
      // CO sensors; until then the port stays closed.
      TARVO_WARN(devices, "ExternalDevices: no driver for \"{}\" on {} in this build",
                 vazu::extdev::GetDeviceName(kind), port);
      return {};
   default: return {}; // no device for this kind; the bus goes with this scope
   }
}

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
   const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd < 0) {
      return;
   }
   ::close(fd);
   Append(CreateDevice(Device::NMEAIn, 0, Name, co));
}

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
      if (fd > 0) {
         fds.push_back(pollfd{fd, POLLIN, 0});
      }
   }
   {
      std::unique_lock lock(m_waitMutex);
      m_wait.wait_for(lock, stop, std::chrono::milliseconds(m_env.startDelayMs), [] { return false; });
   }
   while (!stop.stop_requested()) {
      for (auto& [fd, device] : m_devices) {
         device->Process();
      }
      // Any input wakes the pass at once; the devices read it themselves.
      ::poll(fds.data(), fds.size(), PollTimeoutMs);
   }
   TARVO_LOG(devices, "Exiting external device container thread.");
}

void ExternalDevices::CreateTest(update::ModelData::CPU cpu)
{
   if (cpu != update::ModelData::CPU::A20) {
      return;
   }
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
      m_devices.emplace_back(fd, std::make_unique<vazu::extdev::SerialTest>(std::move(bus), static_cast<int>(i + 1)));
   }
   StartProcessLoop();
}

vazu::extdev::AbstractDevice* ExternalDevices::GetTestDevice(std::size_t index) const
{
   return index < m_devices.size() ? m_devices[index].second.get() : nullptr;
}

int ExternalDevices::GetDescriptor(std::size_t index) const
{
   return index < m_devices.size() ? m_devices[index].first : -1;
}

} // namespace tarvo
