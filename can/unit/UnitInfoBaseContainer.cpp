/*
 * Keeps one object per node heard on the bus and decides when it is created, refreshed, removed
 * and deleted. Two bounded queues bring frames over from the CAN threads: m_queued holds signs of
 * life and waits for the next tick, while the Inbox holds answers and wakes the list through its
 * event loop. OnTick drains the inbox, then the signs of life, then runs the removal check, so a
 * unit heard just now is refreshed before its age is judged. A silent unit first moves from
 * m_units to m_removed and is deleted later, which keeps pointers handed out by the lookups usable
 * for a while.
 */
#include "can/unit/UnitInfoBaseContainer.h"

#include "can/IdTable.h"
#include "can/unit/UnitInfoKinds.h"
#include "can/unit/UnitInfoRilo.h"
#include "can/unit/UnitInfoWase.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QDebug>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace can {

namespace {
// Bounds of what the CAN threads may queue between two GUI passes.
constexpr std::size_t MaxQueuedSignsOfLife = 1024;
constexpr std::size_t MaxQueuedAnswers = 4096;

constexpr std::uint8_t ModuleInfoCode = 12;
constexpr std::uint8_t ModuleConfigCode = 13;
} // namespace

namespace unitdetail {

// After Detach the target is null and answers are discarded. A full queue refuses the newest
// answer and keeps the older ones, so what is applied stays in arrival order.
void Inbox::PostFrame(const Message& message)
{
   std::lock_guard lock(m_mutex);
   if (m_target == nullptr) {
      return;
   }
   if (m_frames.size() >= MaxQueuedAnswers) {
      m_dropped.fetch_add(1, std::memory_order_relaxed);
      TARVO_WARN(can, "UIBC: answer queue full, answer dropped.");
      return;
   }
   m_frames.push_back(message);
   NotifyLocked();
}

// Wakes the list without a frame; ProcessInbox then lets the units apply what waits in their own
// slots.
void Inbox::Poke()
{
   std::lock_guard lock(m_mutex);
   NotifyLocked();
}

// Call with m_mutex held. m_posted merges wake-ups: fifty answers posted before the event loop
// runs cause one ProcessInbox call, not fifty.
void Inbox::NotifyLocked()
{
   if (m_target == nullptr || m_posted) {
      return;
   }
   m_posted = true;
   // Runs on the list's thread; dropped by Qt if the list is gone by then.
   auto* list = static_cast<UnitInfoBaseContainer*>(m_target);
   // The queued connection also matters when the caller is already on the list's thread: a direct
   // call would reach TakeFrames, which locks the m_mutex held here.
   QMetaObject::invokeMethod(
      list, [list] { list->ProcessInbox(); }, Qt::QueuedConnection);
}

// The flag is cleared and the frames are taken under one lock, so an answer posted just afterwards
// schedules its own call and cannot be left behind.
std::vector<Message> Inbox::TakeFrames()
{
   std::lock_guard lock(m_mutex);
   m_posted = false;
   return std::exchange(m_frames, {});
}

void Inbox::Detach()
{
   std::lock_guard lock(m_mutex);
   m_target = nullptr;
   m_frames.clear();
}

} // namespace unitdetail

UnitInfoBaseContainer::UnitInfoBaseContainer(QObject* parent)
   : QObject(parent), m_lastCheck(common::GetTime()), m_inbox(std::make_shared<unitdetail::Inbox>(this)), m_timer(this)
{
   connect(&m_timer, &QTimer::timeout, this, &UnitInfoBaseContainer::OnTick);
   m_timer.start(TickMs);
}

UnitInfoBaseContainer::~UnitInfoBaseContainer()
{
   // Detach comes first, so no new wake-up can be aimed at a list being destroyed. The lock below
   // then waits for a CAN thread still working on a unit.
   m_inbox->Detach();
   std::lock_guard lock(m_unitsMutex);
   m_units.clear();
   m_removed.clear();
}

// CAN threads -----------------------------------------------------------------

void UnitInfoBaseContainer::ProcessSignOfLife(const Message& message)
{
   // Creation later reads data[3] and GetWord(1) without checking the length again, so short
   // frames must stop here.
   if (!IsSignOfLife(message) || message.GetLength() < 8) {
      return;
   }
   std::lock_guard lock(m_queueMutex);
   if (m_queued.size() >= MaxQueuedSignsOfLife) {
      m_signsOfLifeDropped.fetch_add(1, std::memory_order_relaxed);
      return; // the GUI thread is stalled; the next second brings them again
   }
   m_queued.push_back(message);
}

// On the list's own thread the answer is applied before the call returns, ahead of anything still
// queued in the inbox.
void UnitInfoBaseContainer::ProcessModuleInfoResponse(const Message& message)
{
   if (QThread::currentThread() == thread()) {
      ApplyFrame(message);
   } else {
      m_inbox->PostFrame(message);
   }
}

void UnitInfoBaseContainer::ProcessModuleConfigResponse(const Message& message)
{
   if (QThread::currentThread() == thread()) {
      ApplyFrame(message);
   } else {
      m_inbox->PostFrame(message);
   }
}

bool UnitInfoBaseContainer::StoreUploadMessage(const Message& message)
{
   // Held through the unit's own call, not just the lookup: OnCheckRemove needs this mutex to take
   // a unit off the list, so the unit cannot go away meanwhile.
   std::lock_guard lock(m_unitsMutex);
   UnitInfoBase* unit = FindLocked(message.GetSource());
   return unit != nullptr && unit->StoreUploadMessage(message);
}

bool UnitInfoBaseContainer::GetDownloadData(std::uint8_t node, std::uint8_t index, oldservice::DataType& type,
                                            Register& value)
{
   std::lock_guard lock(m_unitsMutex);
   UnitInfoBase* unit = FindLocked(node);
   if (unit == nullptr) {
      TARVO_DEBUG(can, "Can't get download data for {}", node);
      return false;
   }
   return unit->GetDownloadData(index, type, value);
}

// GUI thread --------------------------------------------------------------------

void UnitInfoBaseContainer::ApplyFrame(const Message& message)
{
   UnitInfoBase* unit = Find(message.GetSource());
   if (message.GetServiceCode() == ModuleInfoCode) {
      if (unit != nullptr) {
         unit->ProcessModuleInfoResponse(message);
      }
   } else if (message.GetServiceCode() == ModuleConfigCode) {
      if (unit != nullptr) {
         unit->ProcessModuleConfigResponse(message);
      } else {
         TARVO_WARN(can, "UnitInfoBase object not found for node {} MCS Message Code {}", message.GetSource(),
                    message.GetMessageCode());
      }
   }
}

void UnitInfoBaseContainer::ProcessInbox()
{
   for (const Message& m : m_inbox->TakeFrames()) {
      ApplyFrame(m);
   }
   // A Poke does not say which unit has a reply waiting, so each one is asked.
   for (auto& unit : m_units) {
      unit->ApplyPendingInfo();
   }
}

void UnitInfoBaseContainer::OnTick()
{
   ProcessInbox();
   std::vector<Message> frames;
   {
      // Giving up here also skips OnCheckRemove, so no unit is timed out while the sign of life
      // that would refresh it is still queued.
      std::unique_lock lock(m_queueMutex, std::try_to_lock);
      if (!lock.owns_lock()) {
         return; // held by the CAN thread: the frames wait for the next tick
      }
      frames = std::exchange(m_queued, {});
   }
   for (const Message& frame : frames) {
      const std::uint8_t node = frame.GetSource();
      if (UnitInfoBase* unit = Find(node)) {
         // Example: node 5 is listed with serial 100 and a frame brings serial 200. The object is
         // not refreshed, ages out, and a later sign of life from node 5 creates the object for
         // 200.
         if (unit->GetSerial() == frame.GetWord(1)) {
            unit->UpdateSignOfLife();
         }
         continue; // another serial: the old object stays until it times out
      }
      if (m_oldServices == nullptr) {
         TARVO_WARN(can, "UIBC No ADM!");
         continue;
      }
      std::unique_ptr<UnitInfoBase> unit(CreateUnitFromSignOfLife(frame));
      if (!unit) {
         continue;
      }
      // Done before the unit enters the list, because from then on the CAN threads can find it.
      unit->SetInbox(m_inbox);
      {
         std::lock_guard lock(m_unitsMutex);
         m_units.push_back(std::move(unit));
      }
      // Emitted with the mutex released; a slot that calls GetDownloadData would otherwise lock it
      // a second time on the same thread.
      Q_EMIT UnitInfoObjectCreated(node);
   }
   OnCheckRemove();
}

void UnitInfoBaseContainer::OnCheckRemove()
{
   const std::uint32_t now = common::GetTime();
   // Exactly 1000 ms still returns and 1001 ms runs, so with precise ticks the check falls on
   // every second one.
   if (common::MsSince(m_lastCheck, now) <= static_cast<std::uint32_t>(TickMs)) {
      return;
   }
   m_lastCheck = now;
   std::vector<std::unique_ptr<UnitInfoBase>> dropped;
   {
      std::lock_guard lock(m_unitsMutex);
      // An age of 5000 ms keeps the unit and 5001 ms drops it. The stable partition preserves list
      // order, on which GetFirstUnit depends.
      auto keep = std::stable_partition(
         m_units.begin(), m_units.end(), [this, now](const std::unique_ptr<UnitInfoBase>& u) {
            return IsOwnUnit(*u) || common::MsSince(u->GetLastSignOfLife(), now) < RemoveAfterMs;
         });
      std::move(keep, m_units.end(), std::back_inserter(dropped));
      m_units.erase(keep, m_units.end());
   }
   for (auto& unit : dropped) {
      TARVO_DEBUG(can, "SOL: Remove id({}) {} serial {}", unit->GetNode(), unit->GetHardwareName().toStdString(),
                  unit->GetSerial());
      // Read before the move, which leaves the pointer null.
      const unsigned node = unit->GetNode();
      m_removed.push_back(std::move(unit));
      Q_EMIT UnitInfoObjectDeleted(node);
   }
   if (UnitInfoBase::IsWaiting()) {
      return; // a dropped unit may be inside a blocking transfer further up
   }
   // The age counts from the last sign of life, not from the removal. A unit removed at 6000 ms
   // stays about four seconds more; one already silent for 12000 ms is removed and deleted in the
   // same pass.
   std::erase_if(m_removed, [now](const std::unique_ptr<UnitInfoBase>& u) {
      if (common::MsSince(u->GetLastSignOfLife(), now) <= DeleteAfterMs) {
         return false;
      }
      TARVO_DEBUG(can, "SOL: Delete removed unit \"{}\" {}", u->GetHardwareName().toStdString(), u->GetSerial());
      return true;
   });
}

// The caller owns the result. An id without a kind of its own still gets a plain UnitInfoBase, so
// unknown hardware is listed too.
UnitInfoBase* UnitInfoBaseContainer::CreateUnitFromSignOfLife(const Message& message)
{
   const std::uint8_t node = message.GetSource();
   const std::uint8_t hardwareId = message.data[3];
   const std::uint32_t serial = message.GetWord(1);
   const common::JulianDay date;
   TARVO_LOG(can, "Creating {} CAN unit s/n {}.", GetHardwareName(hardwareId), static_cast<int>(serial));
   switch (hardwareId) {
   case 1: return new UnitInfoTeso(node, serial, date);
   case 2: return new UnitInfoRilo(node, serial, date);
   case 3: return new UnitInfoPemo(node, serial, date);
   case 4: return new UnitInfoVuna(node, serial, date);
   case 6:
   case 9: return new UnitInfoTavi(node, serial, date, hardwareId);
   case 10:
   case 28: return new UnitInfoTarvo(node, hardwareId, serial, date);
   case 15: return new UnitInfoRuze(node, serial, date);
   case 20: return new UnitInfoZofa(node, serial, date);
   case 22: return new UnitInfoWase(node, serial, date);
   case 23: return new UnitInfoUlvo(node, serial, date);
   case 101: return new UnitInfoCalibrate(node, serial, date);
   default: return new UnitInfoBase(node, hardwareId, serial, date);
   }
}

// Lookups -----------------------------------------------------------------------

UnitInfoBase* UnitInfoBaseContainer::FindLocked(std::uint8_t node) const
{
   // Nodes are unique here, since OnTick adds a unit only when this search finds none.
   for (const auto& unit : m_units) {
      if (unit->GetNode() == node) {
         return unit.get();
      }
   }
   return nullptr;
}

UnitInfoBase* UnitInfoBaseContainer::Find(std::uint8_t node)
{
   return FindLocked(node);
}

const UnitInfoBase* UnitInfoBaseContainer::Find(std::uint8_t node) const
{
   return FindLocked(node);
}

UnitInfoBase* UnitInfoBaseContainer::FindSerial(std::uint32_t serial)
{
   for (const auto& unit : m_units) {
      if (unit->GetSerial() == serial) {
         return unit.get();
      }
   }
   return nullptr;
}

std::vector<UnitInfoBase*> UnitInfoBaseContainer::GetUnits(std::uint8_t hardwareId, bool withSerialOnly) const
{
   std::vector<UnitInfoBase*> result;
   for (const auto& unit : m_units) {
      if (unit->GetHardwareId() == hardwareId && (!withSerialOnly || unit->GetSerial() != 0)) {
         result.push_back(unit.get());
      }
   }
   return result;
}

UnitInfoBase* UnitInfoBaseContainer::GetFirstUnit(std::uint8_t hardwareId) const
{
   for (const auto& unit : m_units) {
      if (unit->GetHardwareId() == hardwareId) {
         return unit.get();
      }
   }
   return nullptr;
}

std::vector<UnitInfoBase*> UnitInfoBaseContainer::GetAllUnits() const
{
   std::vector<UnitInfoBase*> result;
   result.reserve(m_units.size());
   for (const auto& unit : m_units) {
      result.push_back(unit.get());
   }
   return result;
}

int UnitInfoBaseContainer::DispatchModuleConfig(std::uint8_t hardwareId, std::uint8_t code, oldservice::DataType type,
                                                Register value)
{
   int sent = 0;
   // GetUnits returns a separate vector, so the loop does not depend on m_units staying unchanged
   // while Configure runs.
   for (UnitInfoBase* unit : GetUnits(hardwareId, false)) {
      if (unit->Configure(code, type, value, 0)) {
         ++sent;
      }
   }
   return sent;
}

void UnitInfoBaseContainer::Wait(int ms)
{
   UnitInfoBase::Wait(ms);
}

} // namespace can
