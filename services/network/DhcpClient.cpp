#include "services/network/DhcpClient.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <QFile>

#include <csignal>

namespace network {

int DhcpClient::ParsePid(const QString& text)
{
   bool ok = false;
   const int pid = text.simplified().toInt(&ok, 10);
   return ok && pid > 0 ? pid : 0;
}

int DhcpClient::ReadPid()
{
   QFile file(QString::fromStdString(common::RootedPath(PidFile)));
   if (!file.open(QIODevice::ReadOnly)) {
      return 0;
   }
   return ParsePid(QString::fromUtf8(file.read(64)));
}

bool DhcpClient::ReleaseDHCP()
{
   return Send(SIGUSR2, "release");
}

bool DhcpClient::RenewDHCP()
{
   return Send(SIGUSR1, "renew");
}

bool DhcpClient::Send(int signal, const char* what)
{
   const int pid = ReadPid();
   if (pid <= 0) {
      TARVO_DEBUG(services, "DHCP {}: no client id in {}", what, PidFile);
      return false;
   }
   QFile comm(QString::fromStdString(common::RootedPath("/proc/" + std::to_string(pid) + "/comm")));
   const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
   if (name != ProcessName) {
      TARVO_WARN(services, "DHCP {}: process {} is not the DHCP client ({}), no signal sent", what, pid,
                 name.isEmpty() ? "gone" : name.constData());
      return false;
   }
   return ::kill(pid, signal) == 0;
}

} // namespace network
