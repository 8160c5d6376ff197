#pragma once

#include "can/Message.h"
#include "can/unit/UnitInfoBase.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace can {

namespace unitdetail {

// Answers that arrive on the CAN threads for the unit objects: queued here
// and applied on the GUI thread (the list's thread) as soon as its event loop
// runs, or at the next tick. Outlives the list as long as a pending reply
// callback holds it; the list detaches itself on destruction.
class Inbox
{
public:
   explicit Inbox(QObject* target) : m_target(target) {}

   // A module-information or module-configuration answer.
   void PostFrame(const Message& message);
   // A reply waits in a unit's own slot.
   void Poke();
   std::vector<Message> TakeFrames();
   void Detach();
   // Answers dropped because the queue was full.
   std::uint64_t GetDropped() const noexcept { return m_dropped.load(std::memory_order_relaxed); }

private:
   void NotifyLocked();

   std::atomic<std::uint64_t> m_dropped{0};
   std::mutex m_mutex;
   QObject* m_target;
   std::vector<Message> m_frames;
   bool m_posted = false;
};

} // namespace unitdetail

// One unit object per unit that announces itself with a sign of life: the
// right unit kind is created for a new node, known ones are refreshed, and
// units that fall silent are dropped. Lives on the GUI thread; the CAN threads
// only queue signs of life and answers into it, and look units up for the
// transfer frames under the list mutex.
class UnitInfoBaseContainer : public QObject
{
   Q_OBJECT

public:
   static constexpr int TickMs = 1000;
   static constexpr std::uint32_t RemoveAfterMs = 5001;
   static constexpr std::uint32_t DeleteAfterMs = 10000;

   explicit UnitInfoBaseContainer(QObject* parent = nullptr);
   ~UnitInfoBaseContainer() override;

   virtual void ProcessModuleInfoResponse(const Message& message);
   virtual void ProcessModuleConfigResponse(const Message& message);
   // CAN thread: queues a copy of the frame.
   virtual void ProcessSignOfLife(const Message& message);
   virtual UnitInfoBase* CreateUnitFromSignOfLife(const Message& message);
   // Whether the unit is the node running this list (never dropped: it is
   // alive while it runs this code, however late its own sign of life).
   // Called with the list mutex held.
   virtual bool IsOwnUnit(const UnitInfoBase& /*unit*/) const { return false; }

   // Units are created only once the old services exist.
   void SetOldServices(oldservice::OldServices* oldServices) noexcept { m_oldServices = oldServices; }
   oldservice::OldServices* GetOldServices() const noexcept { return m_oldServices; }

   UnitInfoBase* Find(std::uint8_t node);
   const UnitInfoBase* Find(std::uint8_t node) const;
   UnitInfoBase* FindSerial(std::uint32_t serial);
   std::vector<UnitInfoBase*> GetUnits(std::uint8_t hardwareId, bool withSerialOnly) const;
   UnitInfoBase* GetFirstUnit(std::uint8_t hardwareId) const;
   // The live units in list order.
   std::vector<UnitInfoBase*> GetAllUnits() const;
   std::size_t GetRemovedCount() const noexcept { return m_removed.size(); }
   // Signs of life and answers the CAN threads could not queue (the GUI
   // thread did not take them in time); read from any thread.
   std::uint64_t GetFramesDropped() const noexcept
   {
      return m_signsOfLifeDropped.load(std::memory_order_relaxed) + m_inbox->GetDropped();
   }
   int DispatchModuleConfig(std::uint8_t hardwareId, std::uint8_t code, oldservice::DataType type, Register value);
   static void Wait(int ms);

   // For the display's node object on the CAN threads: a data frame of an
   // upload, and a value of a download, for the unit at that node.
   bool StoreUploadMessage(const Message& message);
   bool GetDownloadData(std::uint8_t node, std::uint8_t index, oldservice::DataType& type, Register& value);

   // The timer tick (every second): signs of life, then the removal check.
   void OnTick();
   void OnCheckRemove();
   // Applies what the CAN threads handed over.
   void ProcessInbox();

Q_SIGNALS:
   void UnitInfoObjectCreated(unsigned int node);
   void UnitInfoObjectDeleted(unsigned int node);

private:
   UnitInfoBase* FindLocked(std::uint8_t node) const;
   void ApplyFrame(const Message& message);

   std::vector<std::unique_ptr<UnitInfoBase>> m_units;
   oldservice::OldServices* m_oldServices = nullptr;
   std::uint32_t m_lastCheck;
   std::vector<std::unique_ptr<UnitInfoBase>> m_removed;
   std::vector<Message> m_queued;
   std::mutex m_queueMutex;
   std::atomic<std::uint64_t> m_signsOfLifeDropped{0};
   // Guards m_units against the lookups of the CAN threads; the GUI thread
   // takes it only to change the list.
   mutable std::mutex m_unitsMutex;
   std::shared_ptr<unitdetail::Inbox> m_inbox;
   QTimer m_timer;
};

} // namespace can
