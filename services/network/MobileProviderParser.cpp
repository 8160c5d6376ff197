#include "services/network/MobileProviderParser.h"

#include "foundation/log/Log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <array>

#include <algorithm>
#include <cctype>

namespace mobile {

namespace {

std::string Std(const QStringRef& text)
{
   return text.toString().toStdString();
}

// "true" in any case ("TRUE", "True").
bool IsTrue(const QXmlStreamReader& xml)
{
   return xml.attributes().value(QLatin1String("primary")).toString().toLower() == QLatin1String("true");
}

bool SameCode(const std::string& a, const std::string& b)
{
   return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
          });
}

} // namespace

std::string ApnConfiguration::GetDisplayName() const
{
   return plan.empty() ? name : name + " (" + plan + ")";
}

void MobileProviderParser::Clear()
{
   m_providers.clear();
   m_countries.clear();
}

bool MobileProviderParser::ParseFromFile(const QString& path)
{
   QElapsedTimer clock;
   clock.start();
   if (!LoadFile(path)) {
      TARVO_WARN(services, "Failed to load serviceproviders.xml from: {}", qUtf8Printable(path));
      return false;
   }
   TARVO_DEBUG(services, "Parsed {} mobile providers from {} countries in {} ms", m_providers.size(),
               m_countries.size(), clock.elapsed());
   return true;
}

bool MobileProviderParser::LoadFile(const QString& path)
{
   Clear();
   // A device or a pipe under that name would never end (or block the
   // first read): only a regular file, after links, is opened.
   const QFileInfo info(path);
   if (!info.isFile()) {
      if (info.exists()) {
         TARVO_WARN(services, "Provider database {} is no regular file; not read", qUtf8Printable(path));
      }
      return false;
   }
   if (info.size() > MaxFileBytes) {
      TARVO_WARN(services, "Provider database {} has {} bytes, more than the {} read; not read", qUtf8Printable(path),
                 info.size(), MaxFileBytes);
      return false;
   }
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly)) {
      return false;
   }
   // The file may have grown since it was measured.
   const QByteArray text = file.read(MaxFileBytes + 1);
   if (text.size() > MaxFileBytes) {
      TARVO_WARN(services, "Provider database {} has more than {} bytes; not read", qUtf8Printable(path),
                 MaxFileBytes);
      return false;
   }
   return ParseFromText(text);
}

bool MobileProviderParser::ParseFromText(const QByteArray& text)
{
   Clear();
   QXmlStreamReader xml(text);
   if (!xml.readNextStartElement() || xml.name() != QLatin1String("serviceproviders")) {
      if (!xml.hasError()) {
         xml.raiseError(QStringLiteral("no serviceproviders element"));
      }
   } else {
      while (xml.readNextStartElement()) {
         if (xml.name() == QLatin1String("country")) {
            ParseCountry(xml);
         } else {
            xml.skipCurrentElement();
         }
      }
   }
   if (xml.hasError()) {
      TARVO_WARN(services, "Provider database: {} at line {}", qUtf8Printable(xml.errorString()), xml.lineNumber());
      Clear(); // nothing half-read is kept
      return false;
   }
   return true;
}

void MobileProviderParser::ParseCountry(QXmlStreamReader& xml)
{
   const std::string code = Std(xml.attributes().value(QLatin1String("code")));
   std::string country;
   bool named = false;
   std::vector<MobileProvider> providers;
   while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("name") && !named) {
         country = xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString();
         named = true;
      } else if (xml.name() == QLatin1String("provider")) {
         MobileProvider provider = ParseProvider(xml, code);
         // A provider without a name or without any access point is no choice.
         if (!provider.name.empty() && !provider.apns.empty()) {
            providers.push_back(std::move(provider));
         }
      } else {
         xml.skipCurrentElement();
      }
   }
   // A country without its code or its name is skipped with its providers.
   if (code.empty() || country.empty()) {
      return;
   }
   if (std::find(m_countries.begin(), m_countries.end(), code) == m_countries.end()) {
      m_countries.push_back(code);
   }
   for (MobileProvider& provider : providers) {
      provider.countryName = country;
      m_providers.push_back(std::move(provider));
   }
}

MobileProvider MobileProviderParser::ParseProvider(QXmlStreamReader& xml, const std::string& code)
{
   MobileProvider provider;
   provider.countryCode = code;
   provider.primary = IsTrue(xml);
   bool named = false;
   while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("name") && !named) {
         provider.name = xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString();
         named = true;
      } else if (xml.name() == QLatin1String("gsm")) {
         while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("apn")) {
               ApnConfiguration apn = ParseApn(xml);
               if (!apn.apn.empty() && !apn.name.empty()) {
                  provider.apns.push_back(std::move(apn));
               }
            } else {
               xml.skipCurrentElement();
            }
         }
      } else {
         xml.skipCurrentElement();
      }
   }
   return provider;
}

ApnConfiguration MobileProviderParser::ParseApn(QXmlStreamReader& xml)
{
   ApnConfiguration apn;
   apn.apn = Std(xml.attributes().value(QLatin1String("value")));
   apn.primary = IsTrue(xml);
   // The first child of each name; its text is the character data directly
   // in it (the standard file's plan and usage hold only a "type").
   std::array<bool, 5> seen{};
   const std::array<std::pair<const char*, std::string*>, 5> fields{{{"name", &apn.name},
                                                                     {"username", &apn.username},
                                                                     {"password", &apn.password},
                                                                     {"plan", &apn.plan},
                                                                     {"usage", &apn.usage}}};
   while (xml.readNextStartElement()) {
      bool read = false;
      for (std::size_t i = 0; i < fields.size() && !read; ++i) {
         if (xml.name() == QLatin1String(fields[i].first) && !seen[i]) {
            *fields[i].second = xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString();
            seen[i] = read = true;
         }
      }
      if (!read) {
         xml.skipCurrentElement();
      }
   }
   if (apn.name.empty()) {
      apn.name = apn.apn;
   }
   return apn;
}

std::string MobileProviderParser::GetCountryName(const std::string& code) const
{
   for (const MobileProvider& p : m_providers) {
      if (SameCode(p.countryCode, code)) {
         return p.countryName;
      }
   }
   return {};
}

std::vector<MobileProvider> MobileProviderParser::GetProvidersForCountry(const std::string& code) const
{
   std::vector<MobileProvider> found;
   for (const MobileProvider& p : m_providers) {
      if (SameCode(p.countryCode, code)) {
         found.push_back(p);
      }
   }
   return found;
}

} // namespace mobile
