#include "services/network/ConfigFiles.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "services/network/Ethernet.h"
#include "services/update/ReplacingFile.h"
#include "services/update/SpaceBudget.h"

#include <algorithm>

namespace network::config {

QString Write(const char* path, const QByteArray& content, mode_t mode, common::Wait& wait)
{
   update::ReplacingFile out;
   if (!out.Open(common::RootedPath(path), mode)) {
      const QString why = QStringLiteral("Failed to open %1 for writing").arg(QString::fromLatin1(path));
      TARVO_WARN(services, "{}", qUtf8Printable(why));
      return why;
   }
   if (!out.Write(content.constData(), static_cast<std::size_t>(content.size())) || !out.Commit()) {
      const QString why = QStringLiteral("Failed to write %1").arg(QString::fromLatin1(path));
      TARVO_WARN(services, "{}", qUtf8Printable(why));
      return why;
   }
   update::SyncAll(wait); // the system reads it after the next power cycle
   return {};
}

namespace {

// The system reads the file as shell assignments (as it does the Ethernet
// mode file) and hands the APN value on as a comma-separated key=value
// list: a blank, ";", "$", a quote, a bracket or a glob character in a
// value would be read as shell syntax or split the value, and a comma or
// "=" would add fields. Only characters that mean the same to every such
// reader pass; the provider database's values are of these.
bool PlainApnCharacter(QChar c)
{
   const char16_t u = c.unicode();
   return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
       || u == '_' || u == '@' || u == '+' || u == ':' || u == '/' || u == '%';
}

QString CheckApnValue(const QString& value, const char* what)
{
   if (!std::all_of(value.begin(), value.end(), PlainApnCharacter)) {
      return QStringLiteral("The %1 holds a character the APN file cannot hold (only letters, digits and - . _ @ + : / "
                            "%).")
         .arg(QString::fromLatin1(what));
   }
   return {};
}

} // namespace

QString WriteApn(const QString& apnAsGiven, const QString& user, const QString& password, common::Wait& wait)
{
   // No access point name holds a blank; the database has one with a blank
   // after it.
   const QString apn = apnAsGiven.trimmed();
   for (const auto& [value, what] :
        {std::pair{&apn, "APN"}, std::pair{&user, "user name"}, std::pair{&password, "password"}}) {
      if (QString why = CheckApnValue(*value, what); !why.isEmpty()) {
         TARVO_WARN(services, "APN not written: {}", qUtf8Printable(why));
         return why;
      }
   }
   // One pass: a "%" in a value is not taken for a place holder.
   const QString line = QStringLiteral("APN=ip-type=ipv4,apn=%1,user=%2,password=%3\n").arg(apn, user, password);
   // It holds the APN password: readable by the program only, as the
   // settings database.
   return Write(ApnFile, line.toUtf8(), PrivateMode, wait);
}

QString WriteEthernetMode(int mode, common::Wait& wait)
{
   const Ethernet::Mode* found = Ethernet::FindMode(mode);
   if (found == nullptr) {
      return QStringLiteral("Unknown Ethernet mode %1").arg(mode);
   }
   TARVO_DEBUG(services, "Configuring Ethernet with mode: {}", mode);
   return Write(EthernetFile, QByteArray(found->content), 0644, wait);
}

} // namespace network::config
