#include "services/network/ConfigFiles.h"

#include "foundation/file/SaveFile.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "services/network/Ethernet.h"

#include <unistd.h>

namespace network::config {

QString Write(const char* path, const QByteArray& content)
{
   file::SaveFileQt out;
   if (!out.Open(common::RootedPath(path))) {
      const QString why = QStringLiteral("Failed to open %1 for writing").arg(QString::fromLatin1(path));
      TARVO_WARN(services, "{}", qUtf8Printable(why));
      return why;
   }
   const auto size = static_cast<std::uint32_t>(content.size());
   if (out.Write(content.constData(), size) != size || !out.Commit()) {
      const QString why = QStringLiteral("Failed to write %1").arg(QString::fromLatin1(path));
      TARVO_WARN(services, "{}", qUtf8Printable(why));
      return why;
   }
   ::sync(); // the system reads it after the next power cycle
   return {};
}

namespace {

QString CheckApnValue(const QString& value, const char* what)
{
   for (const QChar c : value) {
      if (c == QLatin1Char(',') || c == QLatin1Char('=') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
          || c == QChar(0)) {
         return QStringLiteral("The %1 holds a character the APN file cannot hold (comma, =, line break).")
            .arg(QString::fromLatin1(what));
      }
   }
   return {};
}

} // namespace

QString WriteApn(const QString& apn, const QString& user, const QString& password)
{
   for (const auto& [value, what] :
        {std::pair{&apn, "APN"}, std::pair{&user, "user name"}, std::pair{&password, "password"}}) {
      if (QString why = CheckApnValue(*value, what); !why.isEmpty()) {
         TARVO_WARN(services, "APN not written: {}", qUtf8Printable(why));
         return why;
      }
   }
   // One pass: a "%" in a value is not taken for a place holder.
   const QString line = QStringLiteral("APN=ip-type=ipv4,apn=%1,user=%2,password=%3\n").arg(apn, user, password);
   return Write(ApnFile, line.toUtf8());
}

QString WriteEthernetMode(int mode)
{
   const Ethernet::Mode* found = Ethernet::FindMode(mode);
   if (found == nullptr) {
      return QStringLiteral("Unknown Ethernet mode %1").arg(mode);
   }
   TARVO_DEBUG(services, "Configuring Ethernet with mode: {}", mode);
   return Write(EthernetFile, QByteArray(found->content));
}

} // namespace network::config
