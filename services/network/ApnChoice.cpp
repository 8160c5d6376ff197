#include "services/network/ApnChoice.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace network {

namespace {

constexpr std::array Preferred{"at", "cz", "es", "de", "fr", "it", "pt", "si", "pl", "sk"};

} // namespace

std::vector<CountryRow> CountryRows(const mobile::MobileProviderParser& database)
{
   const std::vector<std::string>& codes = database.GetAvailableCountries();
   std::vector<CountryRow> rows;
   std::vector<std::string> added;
   const auto add = [&](const std::string& code) {
      const std::string name = database.GetCountryName(code);
      if (name.empty()) {
         return false;
      }
      rows.push_back(
         {QStringLiteral("%1 (%2)").arg(QString::fromStdString(name), QString::fromStdString(code).toUpper()),
          QString::fromStdString(code)});
      return true;
   };
   for (const char* code : Preferred) {
      if (std::find(codes.begin(), codes.end(), code) != codes.end() && add(code)) {
         added.emplace_back(code);
      }
   }
   if (!added.empty()) {
      rows.push_back({QStringLiteral("----------"), QString()});
   }
   for (const std::string& code : codes) {
      if (std::find(added.begin(), added.end(), code) == added.end()) {
         add(code);
      }
   }
   return rows;
}

QString ChoiceText(const std::string& name, bool primary)
{
   QString text = QString::fromStdString(name);
   if (primary) {
      text += QStringLiteral(" \u2605");
   }
   return text;
}

bool LoadProviders(mobile::MobileProviderParser& database)
{
   const std::array paths{QString::fromStdString(common::RootedPath("/etc/serviceproviders.xml")),
                          // The system's package data, read-only, is not below the root.
                          QStringLiteral("/usr/share/mobile-broadband-provider-info/serviceproviders.xml")};
   for (const QString& path : paths) {
      if (QFileInfo::exists(path) && database.ParseFromFile(path)) {
         return true;
      }
   }
   TARVO_WARN(services, "Could not find or parse serviceproviders.xml in any of the standard locations");
   return false;
}

} // namespace network
