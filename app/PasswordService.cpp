/*
 * Decides whether the service options may be entered. The main path tests for a set password, then
 * a running grant, then asks once through the prompt hook and compares the entry with the master
 * hash before the service password. A separate check judges an entry without touching the grant.
 */
#include "app/PasswordService.h"

#include "foundation/log/Log.h"
#include "options/OptionTarvoMisc.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

#include <chrono>

namespace core {

PasswordService::MasterKey PasswordService::DefaultMasterKey()
{
   return MasterKey{QByteArray::fromHex("805612a854283dbdcb3a535c9f82f8fc"), 20000,
                    QByteArray::fromHex("ae13c26dcef33ba39674eae81a612ec858b8be84c01f462370abe577da919863")};
}

QByteArray PasswordService::Derive(const QByteArray& text, const QByteArray& salt, int iterations, int length)
{
   return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, text, salt, iterations,
                                             static_cast<quint64>(length));
}

std::int64_t PasswordService::Now() const
{
   if (m_hooks.nowMs) {
      return m_hooks.nowMs();
   }
   using namespace std::chrono;
   return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Both ends count: an age of 0 and one of exactly 65,535,000 ms (18 h 12 min 15 s) are granted,
// one millisecond more is not. A negative age is refused.
bool PasswordService::IsGranted() const
{
   if (!m_grantMs) {
      return false;
   }
   const std::int64_t age = Now() - *m_grantMs;
   return age >= 0 && age <= GrantPeriodMs;
}

// Without a hash or a positive iteration count no entry matches. The derived length follows the
// stored hash, and a differing length alone already makes the result false.
bool PasswordService::IsMaster(const QString& text) const
{
   if (m_master.hash.isEmpty() || m_master.iterations <= 0) {
      return false;
   }
   const QByteArray derived = Derive(text.toUtf8(), m_master.salt, m_master.iterations, m_master.hash.size());
   // Every byte is looked at, whatever differs first.
   unsigned char diff = derived.size() == m_master.hash.size() ? 0 : 1;
   for (int i = 0; i < derived.size() && i < m_master.hash.size(); ++i) {
      diff |= static_cast<unsigned char>(derived[i] ^ m_master.hash[i]);
   }
   return diff == 0;
}

// Once a service password is set, the master entry is not accepted here, unlike in CanContinue.
bool PasswordService::CheckEntry(const QString& text) const
{
   const option::TarvoMisc* misc = m_hooks.misc ? m_hooks.misc() : nullptr;
   if (misc == nullptr || !misc->HasServicePassword()) {
      return IsMaster(text);
   }
   const QByteArray typed = text.toUtf8();
   return misc->CheckServicePassword(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
}

bool PasswordService::CanContinue()
{
   option::TarvoMisc* misc = m_hooks.misc ? m_hooks.misc() : nullptr;
   if (misc == nullptr || !misc->HasServicePassword()) {
      return true;
   }
   if (IsGranted()) {
      return true;
   }
   m_grantMs.reset(); // lapsed
   if (!m_hooks.prompt) {
      TARVO_WARN(app, "Service options are locked and no password dialog is installed.");
      return false;
   }
   const std::optional<QString> text = m_hooks.prompt();
   if (!text) {
      return false;
   }
   // Tried before the service password, because this entry clears the lock and saves instead of
   // starting a grant.
   if (IsMaster(*text)) {
      TARVO_LOG(app, "Service password removed by the master entry.");
      misc->SetServicePassword(std::string());
      if (m_hooks.save) {
         m_hooks.save();
      }
      return true;
   }
   const QByteArray typed = text->toUtf8();
   if (misc->CheckServicePassword(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())))) {
      m_grantMs = Now();
      return true;
   }
   // A wrong entry ends the call; the dialog is not shown again until the next one.
   return false;
}

} // namespace core
