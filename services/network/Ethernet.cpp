#include "services/network/Ethernet.h"

#include <array>

namespace network {

namespace {

// clang-format off
constexpr std::array ModeTable{
   Ethernet::Mode{"Master (Static)", 1, "ETH_MODE=master\nETH_DHCP=static\n"},
   Ethernet::Mode{"Slave (Static)",  2, "ETH_MODE=slave\nETH_DHCP=static\n"},
   Ethernet::Mode{"Slave (DHCP)",    3, "ETH_MODE=slave\nETH_DHCP=client\n"},
};
// clang-format on

} // namespace

QStringList Ethernet::IpArguments()
{
   return {QStringLiteral("-4"),   QStringLiteral("-br"), QStringLiteral("a"),
           QStringLiteral("show"), QStringLiteral("dev"), QStringLiteral("eth0")};
}

QStringList Ethernet::MdioArguments()
{
   return {QStringLiteral("stmmac-0"), QStringLiteral("mmd"), QStringLiteral("0:1"), QStringLiteral("1")};
}

QString Ethernet::ParseBriefAddress(const QString& ipOutput)
{
   const QStringList fields = ipOutput.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
   return fields.size() >= 3 ? fields[2] : QStringLiteral("No IP");
}

bool Ethernet::IsLinkUp(const QString& mdioOutput)
{
   bool ok = false;
   const qulonglong value = mdioOutput.trimmed().toULongLong(&ok, 0);
   return ok && (value & 0x4U) != 0;
}

RowTexts Ethernet::Describe(const QString& ipOutput, const QString& mdioOutput)
{
   RowTexts row;
   row.description = IsLinkUp(mdioOutput) ? QStringLiteral("Link UP") : QStringLiteral("Link DOWN");
   row.bottom = ParseBriefAddress(ipOutput);
   return row;
}

std::span<const Ethernet::Mode> Ethernet::Modes() noexcept
{
   return ModeTable;
}

const Ethernet::Mode* Ethernet::FindMode(int data) noexcept
{
   for (const Mode& mode : ModeTable) {
      if (mode.data == data) {
         return &mode;
      }
   }
   return nullptr;
}

} // namespace network
