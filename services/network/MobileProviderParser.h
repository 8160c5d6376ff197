#pragma once

#include <QString>

#include <string>
#include <vector>

class QXmlStreamReader;

namespace mobile {

// One access point of a provider.
struct ApnConfiguration
{
   std::string apn;
   std::string username;
   std::string password;
   std::string name; // the APN value when the file names none
   std::string plan;
   std::string usage;
   bool primary = false;

   // The name, and "(plan)" after it when there is a plan.
   std::string GetDisplayName() const;
};

struct MobileProvider
{
   std::string name;
   std::string countryCode;
   std::string countryName;
   std::vector<ApnConfiguration> apns;
   bool primary = false;
};

// The public mobile-broadband provider database ("serviceproviders.xml"):
// countries by their code, each with its providers and their access points.
class MobileProviderParser
{
public:
   // The system's file is well under a megabyte; it is read whole on the
   // GUI thread, so a file far larger is refused unread.
   static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

   // Replaces what the database held by the file's content; false (and
   // an empty database) when the file cannot be read, is no regular file,
   // is larger than MaxFileBytes or is no such file.
   bool ParseFromFile(const QString& path);
   // The same from the text of a file.
   bool ParseFromText(const QByteArray& text);

   // The country codes as the file writes them, in its order.
   const std::vector<std::string>& GetAvailableCountries() const noexcept { return m_countries; }
   // The country's name (code compared without regard to case); empty
   // when no provider has that code.
   std::string GetCountryName(const std::string& code) const;
   std::vector<MobileProvider> GetProvidersForCountry(const std::string& code) const;
   bool IsEmpty() const noexcept { return m_providers.empty(); }

private:
   bool LoadFile(const QString& path);
   void Clear();
   void ParseCountry(QXmlStreamReader& xml);
   MobileProvider ParseProvider(QXmlStreamReader& xml, const std::string& code);
   static ApnConfiguration ParseApn(QXmlStreamReader& xml);

   std::vector<MobileProvider> m_providers;
   std::vector<std::string> m_countries;
};

} // namespace mobile
