#pragma once

#include "services/network/RowTexts.h"

#include <QString>
#include <QStringList>

#include <span>

namespace network {

// The wired link: its status from "ip" (the brief IPv4 listing of eth0) and
// "mdio" (the PHY's PMA/PMD status register), and the three roles an
// installer may give it.
class Ethernet
{
public:
   static constexpr const char* Interface = "/sys/class/net/eth0"; // under TARVO_ROOT
   static constexpr int LimitMs = 200;

   static QStringList IpArguments();
   static QStringList MdioArguments();

   // The address with its prefix (third field of the brief listing), or
   // "No IP".
   static QString ParseBriefAddress(const QString& ipOutput);
   // Bit 2 of the register (receive link status); the number may be
   // hexadecimal (0x), octal (leading 0) or decimal, anything else is 0.
   static bool IsLinkUp(const QString& mdioOutput);
   // The status row: description the link, bottom the address.
   static RowTexts Describe(const QString& ipOutput, const QString& mdioOutput);

   // One role of the link, as the mode list shows it and the mode file
   // holds it.
   struct Mode
   {
      const char* title;
      int data;
      const char* content;
   };
   static std::span<const Mode> Modes() noexcept;
   static const Mode* FindMode(int data) noexcept;
};

} // namespace network
