#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace option {
class TarvoMisc;
}

namespace core {

// Locks the service options behind the service password of the display
// block. A correct entry is remembered for a grant period measured on a
// monotonic clock, so changes of the time of day neither extend nor renew
// it. The service master entry removes the lock; the program holds only its
// salted PBKDF2-HMAC-SHA256 hash, never the text.
class PasswordService
{
public:
   static constexpr std::int64_t GrantPeriodMs = 65535LL * 1000;

   struct MasterKey
   {
      QByteArray salt;
      int iterations = 0;
      QByteArray hash; // 32 bytes
   };
   static MasterKey DefaultMasterKey();
   static QByteArray Derive(const QByteArray& text, const QByteArray& salt, int iterations, int length = 32);

   struct Hooks
   {
      // The display block that holds the password; null: nothing is locked.
      std::function<option::TarvoMisc*()> misc;
      // Saves the options after the master entry cleared the password.
      std::function<void()> save;
      // The modal entry dialog ("Service options access", "Enter password");
      // the typed text, or nothing when cancelled. Without it the lock
      // cannot be opened.
      std::function<std::optional<QString>()> prompt;
      // Milliseconds of a monotonic clock; steady_clock when empty.
      std::function<std::int64_t()> nowMs;
   };

   explicit PasswordService(MasterKey master = DefaultMasterKey()) : m_master(std::move(master)) {}

   void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
   Hooks& GetHooks() noexcept { return m_hooks; }

   // True when the user may enter the service options; may show the dialog.
   bool CanContinue();
   bool IsGranted() const;
   // Whether an entry opens the service actions that change the system
   // (database, logger, boot loader, display roles): the service password
   // when one is set, else the master entry. Grants nothing beyond.
   bool CheckEntry(const QString& text) const;

private:
   std::int64_t Now() const;
   bool IsMaster(const QString& text) const;

   MasterKey m_master;
   Hooks m_hooks;
   std::optional<std::int64_t> m_grantMs;
};

} // namespace core
