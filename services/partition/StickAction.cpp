#include "services/partition/StickAction.h"

#include "foundation/log/Log.h"

#include <exception>
#include <utility>

namespace core {

StickAction::StickAction(const Filesystem* filesystem) : m_filesystem(filesystem)
{
   if (m_filesystem == nullptr) {
      m_held = true; // no stick to share: every step fails
      return;
   }
   EndFinished(m_filesystem);
   if (m_filesystem->m_stick.taken) {
      m_filesystem->RefuseBusyStick("an action");
      return;
   }
   m_filesystem->m_stick.taken = true;
   m_held = true;
}

StickAction::~StickAction()
{
   if (!m_held || m_filesystem == nullptr) {
      return;
   }
   try {
      if (m_wrote) {
         Filesystem::ForgetLastStickMount();
         ReadOnlyAgain(*m_filesystem);
      }
   } catch (...) {
      // The wait threw; the mount itself ran to its end and says how it went.
      const bool readOnly = Filesystem::LastStickMountLeftReadOnly();
      std::string why = "unknown";
      try {
         throw;
      } catch (const std::exception& e) {
         why = e.what();
      } catch (...) {
      }
      TARVO_WARN(services, "USB stick {} at the end of an action; its wait ended with: {}",
                 readOnly ? "set read-only" : "not set read-only", why);
   }
   m_filesystem->m_stick.taken = false;
}

Filesystem::StepResult StickAction::Mount(bool readWrite)
{
   if (!m_held) {
      return Filesystem::StepResult::Busy; // told when it was refused
   }
   if (m_filesystem == nullptr) {
      return Filesystem::StepResult::Failed;
   }
   // Recorded before the mount: a mount whose wait throws may have made
   // the stick writable, and the end must set it read-only all the same.
   const bool wroteBefore = m_wrote;
   m_wrote = m_wrote || readWrite;
   const Filesystem::StepResult step = m_filesystem->Mount(Filesystem::Type::Usb, readWrite, true);
   if (step == Filesystem::StepResult::Busy) {
      m_wrote = wroteBefore; // refused: nothing changed
   }
   return step;
}

Filesystem::StepResult StickAction::MountRW()
{
   return Mount(true);
}

Filesystem::StepResult StickAction::MountRO()
{
   return Mount(false);
}

bool StickAction::IsMounted() const
{
   return m_filesystem != nullptr && m_filesystem->IsMounted(Filesystem::Type::Usb);
}

bool StickAction::StillMounted(std::string_view told) const
{
   if (m_filesystem == nullptr) {
      return false;
   }
   if (m_filesystem->IsMountOfDevice(Filesystem::Type::Usb)) {
      return true;
   }
   TARVO_WARN(services, "USB stick not mounted on {}: nothing written there.", Folder().string());
   m_filesystem->PostMessage(std::string(told));
   return false;
}

std::filesystem::path StickAction::Folder() const
{
   return m_filesystem != nullptr ? m_filesystem->GetPartition(Filesystem::Type::Usb).mountPoint
                                  : std::filesystem::path();
}

void StickAction::GoOnWhile(std::function<bool()> goesOn)
{
   if (!m_held || m_filesystem == nullptr) {
      return;
   }
   m_filesystem->m_stick.goesOn = std::move(goesOn);
   m_filesystem->m_stick.wrote = m_wrote;
   // The hold is the table's now: this object ends without touching it.
   m_held = false;
}

void StickAction::EndFinished(const Filesystem* filesystem)
{
   if (filesystem == nullptr) {
      return;
   }
   Filesystem::StickHold& hold = filesystem->m_stick;
   if (!hold.taken || !hold.goesOn || hold.goesOn()) {
      return;
   }
   hold.goesOn = {};
   // Still taken while it goes back to read-only, and free after it also
   // when the wait of that step throws.
   struct Free
   {
      Filesystem::StickHold& hold;
      ~Free() { hold.taken = false; }
   } free{hold};
   if (std::exchange(hold.wrote, false)) {
      ReadOnlyAgain(*filesystem);
   }
}

bool StickAction::IsTaken(const Filesystem& filesystem) noexcept
{
   return filesystem.m_stick.taken;
}

void StickAction::ReadOnlyAgain(const Filesystem& filesystem)
{
   // A failure is the pilot's to know: a writable stick must not be pulled.
   if (filesystem.Mount(Filesystem::Type::Usb, false, true) == Filesystem::StepResult::Failed) {
      filesystem.PostMessage(MountGuard::ReadOnlyFailed(filesystem, Filesystem::Type::Usb));
   }
}

} // namespace core
