#pragma once

// The service side of one simulated unit: it answers pulls, takes pushes,
// carries out executes, receives and sends broadcasts and serves the old node
// services (download, upload, flash programming, module information and
// configuration) as a unit of the bus does, with the same service classes the
// display uses, in the responder role. Header-only, so that the CAN tests can
// run the display against it without the simulator program.

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/oldservice/OldServices.h"
#include "can/service/ObsoleteSender.h"
#include "can/service/broadcast/Receiver.h"
#include "can/service/broadcast/Sender.h"
#include "can/service/execute/ExecuteResponse.h"
#include "can/service/pull/PullResponse.h"
#include "can/service/push/PushResponse.h"

#include <array>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace unitsim {

// Identity of a simulated unit, as its answers report it.
struct UnitIdentity
{
   std::uint8_t node = 210;
   std::uint8_t hardwareId = 3;
   std::uint32_t serial = 30001;
   std::uint8_t hardwareVersion = 0x21;
   std::uint8_t softwareVersion = 0x37;
   std::uint32_t julianDay = 2460000; // build date
   std::uint32_t build = 1234;
};

// The unit as a node of the bus: where frames go out and what the old node
// services ask of it. Download and upload blocks are kept by data id.
class UnitNode : public can::oldservice::AbstractUnit
{
public:
   using Post = std::function<bool(const can::Message&)>;
   // Julian day numbers of the GetSOLInfo reply count from this day.
   static constexpr std::uint32_t SolInfoDayZero = 2453790;
   static constexpr std::uint8_t MaxDownloadValues = 254;

   UnitNode(const UnitIdentity& identity, Post post)
      : AbstractUnit(identity.node), m_identity(identity), m_post(std::move(post))
   {
   }

   bool PostMessage(const can::Message& message) const override { return m_post && m_post(message); }
   bool IsSpaceFor(std::uint32_t /*count*/) const override { return true; }

   bool AcceptDownload(std::uint32_t dataId, std::uint8_t count) const override
   {
      if (count == 0 || count > MaxDownloadValues || m_refuseDownloads) {
         return false;
      }
      m_receiving[dataId].assign(count, can::Register{});
      return true;
   }
   int StoreDownloadMessage(std::uint32_t dataId, const can::Message& message) override
   {
      auto it = m_receiving.find(dataId);
      const unsigned index = message.GetMessageCode();
      if (it == m_receiving.end() || index == 0 || index > it->second.size()) {
         return -2;
      }
      it->second[index - 1] = message.GetRegister();
      if (index < it->second.size()) {
         return 1;
      }
      m_downloads[dataId] = it->second; // complete: the unit takes it
      m_events.push_back(Event{Event::Download, dataId, {}, 0, it->second});
      return 2;
   }
   bool AcceptUpload(std::uint32_t dataId, std::uint8_t count) const override
   {
      auto it = m_uploads.find(dataId);
      return it != m_uploads.end() && count > 0 && count <= it->second.size();
   }
   bool GetUploadData(std::uint32_t dataId, std::uint8_t index, can::oldservice::DataType& type,
                      can::Register& value) override
   {
      auto it = m_uploads.find(dataId);
      if (it == m_uploads.end() || index == 0 || index > it->second.size()) {
         return false;
      }
      type = can::oldservice::DataType::ULong;
      value = it->second[index - 1u];
      return true;
   }
   std::uint8_t ProgramFlash() override
   {
      ++m_flashWrites;
      m_events.push_back(Event{Event::Flash, 0, {}, 0, {}});
      return 1;
   }
   bool GetModuleInfoData(std::uint8_t code, std::uint32_t info, can::oldservice::DataType& type,
                          can::Register& value) const override
   {
      type = can::oldservice::DataType::ULong;
      switch (code) {
      case 1: value = can::Register::FromU32(m_identity.serial); return true;
      case 2: value = can::Register::FromU32(m_identity.julianDay); return true;
      case 5: value = can::Register::FromU32(GetVersionWord()); return true;
      case 6: value = can::Register::FromU32(m_identity.build); return true;
      default: break;
      }
      // A scripted answer (a sensor's raw value by channel) first.
      if (m_infoScript) {
         if (const std::optional<float> v = m_infoScript(code, info)) {
            type = can::oldservice::DataType::Float;
            value = can::Register::FromFloat(*v);
            return true;
         }
      }
      // The kind's own answers (the engine unit's configuration).
      auto it = m_moduleInfo.find(code);
      if (it == m_moduleInfo.end()) {
         return false;
      }
      type = it->second.first;
      value = it->second.second;
      return true;
   }
   int ConfigureModule(const can::Message& message) override
   {
      m_configuration[message.GetMessageCode()] = message.GetRegister();
      m_events.push_back(
         Event{Event::Configure, message.GetMessageCode(), message.GetRegister(), message.data[0], {}});
      return 0;
   }

   std::uint32_t GetVersionWord() const noexcept
   {
      return static_cast<std::uint32_t>(m_identity.hardwareVersion)
           | (static_cast<std::uint32_t>(m_identity.softwareVersion) << 8);
   }
   const UnitIdentity& GetIdentity() const noexcept { return m_identity; }

   // What arrived, in order: completed downloads (data id and values),
   // configuration codes (code, value and parameter byte) and flash writes.
   struct Event
   {
      enum Kind : std::uint8_t
      {
         Download,
         Configure,
         Flash,
      };
      Kind kind;
      std::uint32_t id;
      can::Register value;
      std::uint8_t parameter;
      std::vector<can::Register> values;
   };
   // A module-information answer computed from its code and the request's
   // argument (a channel's raw value); nothing falls back to the fixed ones.
   using InfoScript = std::function<std::optional<float>(std::uint8_t code, std::uint32_t info)>;

   // Test and simulation access; the owner guards them with its mutex.
   std::vector<Event> m_events;
   InfoScript m_infoScript;
   bool m_refuseDownloads = false;
   std::map<std::uint32_t, std::vector<can::Register>> m_uploads;
   std::map<std::uint32_t, std::vector<can::Register>> m_downloads;
   std::map<std::uint8_t, can::Register> m_configuration;
   std::map<std::uint8_t, std::pair<can::oldservice::DataType, can::Register>> m_moduleInfo;
   unsigned m_flashWrites = 0;

private:
   UnitIdentity m_identity;
   Post m_post;
   mutable std::map<std::uint32_t, std::vector<can::Register>> m_receiving;
};

// One command the unit was given.
struct ReceivedCommand
{
   std::uint8_t source = 0;
   can::service::execute::Dii dii;
   can::Register argument;
   std::uint32_t parameter = 0;
   bool replyWanted = false;
};

class UnitResponders
{
public:
   using Sender = can::service::ObsoleteSender;
   using Post = UnitNode::Post;

   UnitResponders(const UnitIdentity& identity, Post post)
      : m_node(identity, std::move(post)),
        m_sender(&m_node),
        m_pull(&m_sender, [this](std::uint8_t node, can::service::pull::Dii dii) { return AnswerPull(node, dii); }),
        m_push(
           &m_sender,
           [this](can::service::push::Dii dii, std::uint32_t) {
              return !m_refusePushes.load() && m_refusedPushes.count(dii.GetRaw()) == 0;
           },
           [this](std::uint8_t source, can::service::push::Dii dii, std::span<const std::uint8_t> bytes) {
              m_pushed[dii.GetRaw()].assign(bytes.begin(), bytes.end());
              m_pushSources[dii.GetRaw()] = source;
              if (m_mirrorPushes) {
                 // A unit keeps its configuration blocks (the air-data
                 // unit the autopilot's 81 to 84) under the same ids.
                 m_pullData[dii.GetRaw()].assign(bytes.begin(), bytes.end());
              }
              // A block kept under another pull id (the push and pull
              // ids of most flash blocks differ).
              if (auto keep = m_keep.find(dii.GetRaw()); keep != m_keep.end()) {
                 m_pullData[keep->second].assign(bytes.begin(), bytes.end());
              }
           }),
        m_execute(
           &m_sender,
           [this](bool replyWanted, std::uint8_t source, can::service::execute::Dii dii, can::Register argument,
                  std::uint32_t parameter) { return AnswerCommand(replyWanted, source, dii, argument, parameter); }),
        m_broadcastSender(&m_sender),
        m_broadcastReceiver(&m_sender,
                            [this](const can::service::broadcast::Item& item) { m_broadcasts.push_back(item); }),
        m_old(&m_node)
   {
   }
   UnitResponders(const UnitResponders&) = delete;
   UnitResponders& operator=(const UnitResponders&) = delete;

   std::uint8_t GetNodeId() const noexcept { return m_node.GetNodeId(); }

   // A frame from the bus (port thread); true when one of the services took it.
   bool Process(const can::Message& m)
   {
      const std::uint8_t destination = m.GetDestination();
      if (destination != 0 && destination != m_node.GetNodeId()) {
         return false;
      }
      if (m.GetSource() == m_node.GetNodeId()) {
         return false; // our own frame
      }
      std::lock_guard lock(m_mutex);
      const auto id = can::ToU16(m.GetId());
      if (m.GetId() == can::Id::ServiceRequest || m.GetId() == can::Id::ServiceResponse) {
         if (m.GetServiceCode() == can::SignOfLifeServiceCode) {
            return false;
         }
         m_old.Process(m);
         return true;
      }
      if (id > 126) {
         return false;
      }
      for (can::service::AbstractService<Sender>* s : Services()) {
         if (s->Process(m)) {
            return true;
         }
      }
      return false;
   }

   // One pass of the unit's service loop: at most one frame per transfer.
   void Update()
   {
      std::lock_guard lock(m_mutex);
      for (can::service::AbstractService<Sender>* s : Services()) {
         s->Update();
      }
      m_old.CheckTimeouts();
      m_old.Update();
      UpdateConsole(std::chrono::steady_clock::now());
   }

   // The console: ConsoleOutput with 2 starts it (a first line at once),
   // with 1 ends it; while it runs the unit prints a line a second.
   static constexpr std::chrono::milliseconds ConsoleLineInterval{1000};
   bool IsConsoleOn() const
   {
      std::lock_guard lock(m_mutex);
      return m_consoleOn;
   }
   // Prints text through console frames, 7 characters a frame, while the
   // console is on; false when it is off.
   bool Print(std::string_view text)
   {
      std::lock_guard lock(m_mutex);
      return PrintLocked(text);
   }

   // A pushed block becomes what a pull of the same DataIdIndex answers, as
   // a unit stores its configuration blocks.
   void MirrorPushesToPulls(bool on)
   {
      std::lock_guard lock(m_mutex);
      m_mirrorPushes = on;
   }

   // A unit that refuses every push request (a full or busy flash).
   void RefusePushes(bool on) { m_refusePushes = on; }
   // A push under push makes its bytes the answer to pulls of pull.
   void KeepPushedAs(can::service::push::Dii push, can::service::pull::Dii pull)
   {
      std::lock_guard lock(m_mutex);
      m_keep[push.GetRaw()] = pull.GetRaw();
   }
   // What a command does to the unit's pull answers (run under the unit's
   // mutex, on the bus thread).
   using CommandAction = std::function<void(std::map<std::uint16_t, std::vector<std::uint8_t>>& pullData)>;
   void OnCommand(can::service::execute::DId id, CommandAction action)
   {
      std::lock_guard lock(m_mutex);
      m_actions[static_cast<std::uint16_t>(id)] = std::move(action);
   }

   // A command's own answer, in place of the echo of its argument; no
   // answer (nullopt) lets the requester time out. Run under the unit's
   // mutex, on the bus thread.
   using CommandReply =
      std::function<std::optional<can::service::execute::Reply>(can::Register argument, std::uint32_t parameter)>;
   void ReplyTo(can::service::execute::DId id, CommandReply reply)
   {
      std::lock_guard lock(m_mutex);
      m_replies[static_cast<std::uint16_t>(id)] = std::move(reply);
   }
   // Refuses (or takes again) pushes of a block.
   void RefusePush(can::service::push::Dii dii, bool refuse = true)
   {
      std::lock_guard lock(m_mutex);
      if (refuse) {
         m_refusedPushes.insert(dii.GetRaw());
      } else {
         m_refusedPushes.erase(dii.GetRaw());
      }
   }

   // What the unit answers to pulls, by DataIdIndex.
   void SetPullData(can::service::pull::Dii dii, std::vector<std::uint8_t> bytes)
   {
      std::lock_guard lock(m_mutex);
      m_pullData[dii.GetRaw()] = std::move(bytes);
   }
   // The block is gone: its pull fails with "requested data is not available".
   void RemovePullData(can::service::pull::Dii dii)
   {
      std::lock_guard lock(m_mutex);
      m_pullData.erase(dii.GetRaw());
   }
   std::optional<std::vector<std::uint8_t>> GetPushed(can::service::push::Dii dii) const
   {
      std::lock_guard lock(m_mutex);
      auto it = m_pushed.find(dii.GetRaw());
      return it == m_pushed.end() ? std::nullopt : std::optional(it->second);
   }
   std::vector<can::service::broadcast::Item> GetBroadcasts() const
   {
      std::lock_guard lock(m_mutex);
      return m_broadcasts;
   }
   std::vector<ReceivedCommand> GetCommands() const
   {
      std::lock_guard lock(m_mutex);
      return m_commands;
   }
   can::service::Error Broadcast(can::service::broadcast::Dii dii, std::span<const std::uint8_t> bytes)
   {
      return can::service::broadcast::Broadcast<std::mutex, Sender>(&m_broadcastSender, nullptr, dii, bytes,
                                                                    can::CopySelf::No);
   }
   // Old node services' blocks and settings.
   void SetUploadData(std::uint32_t dataId, std::vector<can::Register> values)
   {
      std::lock_guard lock(m_mutex);
      m_node.m_uploads[dataId] = std::move(values);
   }
   // A module-information answer of the kind beyond serial, date, versions
   // and build.
   void SetModuleInfo(std::uint8_t code, can::oldservice::DataType type, can::Register value)
   {
      std::lock_guard lock(m_mutex);
      m_node.m_moduleInfo[code] = {type, value};
   }
   std::optional<std::vector<can::Register>> GetDownload(std::uint32_t dataId) const
   {
      std::lock_guard lock(m_mutex);
      auto it = m_node.m_downloads.find(dataId);
      return it == m_node.m_downloads.end() ? std::nullopt : std::optional(it->second);
   }
   std::optional<can::Register> GetConfiguration(std::uint8_t code) const
   {
      std::lock_guard lock(m_mutex);
      auto it = m_node.m_configuration.find(code);
      return it == m_node.m_configuration.end() ? std::nullopt : std::optional(it->second);
   }
   std::vector<UnitNode::Event> GetEvents() const
   {
      std::lock_guard lock(m_mutex);
      return m_node.m_events;
   }
   void ClearEvents()
   {
      std::lock_guard lock(m_mutex);
      m_node.m_events.clear();
   }
   void SetInfoScript(UnitNode::InfoScript script)
   {
      std::lock_guard lock(m_mutex);
      m_node.m_infoScript = std::move(script);
   }
   // A unit that refuses every download (a busy or failing flash).
   void RefuseDownloads(bool on)
   {
      std::lock_guard lock(m_mutex);
      m_node.m_refuseDownloads = on;
   }
   unsigned GetFlashWrites() const
   {
      std::lock_guard lock(m_mutex);
      return m_node.m_flashWrites;
   }

   can::oldservice::OldServices& GetOldServices() noexcept { return m_old; }
   const UnitNode& GetNode() const noexcept { return m_node; }

private:
   std::array<can::service::AbstractService<Sender>*, 5> Services()
   {
      return {&m_pull, &m_push, &m_execute, &m_broadcastSender, &m_broadcastReceiver};
   }

   bool PrintLocked(std::string_view text)
   {
      if (!m_consoleOn) {
         return false;
      }
      for (std::size_t at = 0; at < text.size(); at += 7) {
         can::Message m = can::MakeMessage(can::Id::ConsolePrint, m_node.GetNodeId(), 0);
         m.data[0] = m_node.GetNodeId();
         const std::string_view part = text.substr(at, 7);
         for (std::size_t i = 0; i < part.size(); ++i) {
            m.data[1 + i] = static_cast<std::uint8_t>(part[i]);
         }
         m_node.PostMessage(m);
      }
      return true;
   }

   void UpdateConsole(std::chrono::steady_clock::time_point now)
   {
      if (!m_consoleOn || now - m_consoleLast < ConsoleLineInterval) {
         return;
      }
      m_consoleLast = now;
      ++m_consoleLines;
      PrintLocked("Unit " + std::to_string(m_node.GetIdentity().serial) + " line " + std::to_string(m_consoleLines)
                  + "\n");
   }

   void SwitchConsole(can::Register argument)
   {
      const std::uint32_t code = argument.AsU32();
      if (code == 2 && !m_consoleOn) {
         m_consoleOn = true;
         m_consoleLines = 0;
         PrintLocked("Console of unit " + std::to_string(m_node.GetIdentity().serial) + "\n");
         m_consoleLast = std::chrono::steady_clock::now();
      } else if (code == 1) {
         m_consoleOn = false;
      }
   }

   can::service::pull::Answer AnswerPull(std::uint8_t /*node*/, can::service::pull::Dii dii) const
   {
      auto it = m_pullData.find(dii.GetRaw());
      if (it == m_pullData.end()) {
         return {can::service::Error::DataNotAvailable, {}};
      }
      return {can::service::Error::Success, it->second};
   }

   // GetSOLInfo gets the unit's versions, date and build; Reset is carried
   // out without a reply; any other command wanting a reply (SaveToFlash
   // with a time-out among them) is answered with its own argument and
   // parameter, which lets a requester check what arrived.
   std::optional<can::service::execute::Reply> AnswerCommand(bool replyWanted, std::uint8_t source,
                                                             can::service::execute::Dii dii, can::Register argument,
                                                             std::uint32_t parameter)
   {
      using can::service::execute::DId;
      m_commands.push_back(ReceivedCommand{source, dii, argument, parameter, replyWanted});
      if (dii.IsPlain() && dii.GetId() == DId::ConsoleOutput) {
         SwitchConsole(argument);
      }
      if (dii.IsPlain()) {
         if (auto action = m_actions.find(static_cast<std::uint16_t>(dii.GetId())); action != m_actions.end()) {
            action->second(m_pullData);
         }
      }
      // A command's own answer runs also when no reply is wanted: it is
      // what the unit does with the command.
      std::optional<std::optional<can::service::execute::Reply>> own;
      if (dii.IsPlain()) {
         if (auto reply = m_replies.find(static_cast<std::uint16_t>(dii.GetId())); reply != m_replies.end()) {
            own = reply->second(argument, parameter);
         }
      }
      if (!replyWanted || !dii.IsPlain()) {
         return std::nullopt;
      }
      if (own) {
         return *own;
      }
      const UnitIdentity& id = m_node.GetIdentity();
      switch (dii.GetId()) {
      case DId::GetSOLInfo:
         return can::service::execute::Reply{
            can::Register::FromU32(((id.julianDay - UnitNode::SolInfoDayZero) << 16) | m_node.GetVersionWord()),
            id.build};
      case DId::Reset: return std::nullopt;
      default: return can::service::execute::Reply{argument, parameter};
      }
   }

   UnitNode m_node;
   Sender m_sender;
   mutable std::mutex m_mutex; // the unit's handler mutex
   can::service::pull::PullResponse<Sender> m_pull;
   can::service::push::PushResponse<Sender> m_push;
   can::service::execute::ExecuteResponse<Sender> m_execute;
   can::service::broadcast::Sender<std::mutex, Sender> m_broadcastSender;
   can::service::broadcast::Receiver<Sender> m_broadcastReceiver;
   can::oldservice::OldServices m_old;

   std::map<std::uint16_t, std::vector<std::uint8_t>> m_pullData;
   std::map<std::uint16_t, std::vector<std::uint8_t>> m_pushed;
   std::map<std::uint16_t, std::uint8_t> m_pushSources;
   std::vector<can::service::broadcast::Item> m_broadcasts;
   std::vector<ReceivedCommand> m_commands;
   bool m_mirrorPushes = false;
   std::atomic<bool> m_refusePushes{false};
   std::map<std::uint16_t, std::uint16_t> m_keep;
   std::map<std::uint16_t, CommandAction> m_actions;
   std::map<std::uint16_t, CommandReply> m_replies;
   std::set<std::uint16_t> m_refusedPushes;
   bool m_consoleOn = false;
   unsigned m_consoleLines = 0;
   std::chrono::steady_clock::time_point m_consoleLast;
};

} // namespace unitsim
