#pragma once

#include <QString>

namespace network {

// The system's DHCP client of the Wi-Fi interface, told by signals to drop
// (SIGUSR2) or renew (SIGUSR1) its lease. Its process id is read from the
// pid file before each signal, and the signal goes only to a process whose
// name is the client's: a client restarted meanwhile gets it, and a stale id
// taken by another process is left alone.
class DhcpClient
{
public:
   static constexpr const char* PidFile = "/var/run/udhcpc.wlan"; // under TARVO_ROOT
   static constexpr const char* ProcessName = "udhcpc";

   // The id of a pid file's text: the number between white space; 0 for
   // anything else.
   static int ParsePid(const QString& text);
   // The id in the pid file, 0 when it is missing or holds no number.
   static int ReadPid();

   // True when the signal was sent.
   bool ReleaseDHCP();
   bool RenewDHCP();

private:
   // True when the signal was sent.
   static bool Send(int signal, const char* what);
};

} // namespace network
