#include "services/network/MobileProviderParser.h"

#include "foundation/log/Log.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>

namespace mobile {

namespace {

std::string Std(const QStringRef& text)
{
   return text.toString().toStdString();
}

bool IsTrue(const QXmlStreamReader& xml)
{
   return xml.attributes().value(QLatin1String("primary")) == QLatin1String("true");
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
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly)) {
      Clear();
      return false;
   }
   const bool ok = ParseFromText(file.readAll());
   if (!ok) {
      TARVO_WARN(services, "Provider database {} not read", qUtf8Printable(path));
   }
   return ok;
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
            ReadCountry(xml);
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

void MobileProviderParser::ReadCountry(QXmlStreamReader& xml)
{
   const std::string code = Std(xml.attributes().value(QLatin1String("code")));
   std::string country;
   bool listed = false;
   while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("name") && country.empty()) {
         country = xml.readElementText().toStdString();
      } else if (xml.name() == QLatin1String("provider")) {
         ReadProvider(xml, code, country);
         if (!listed) {
            m_countries.push_back(code);
            listed = true;
         }
      } else {
         xml.skipCurrentElement();
      }
   }
}

void MobileProviderParser::ReadProvider(QXmlStreamReader& xml, const std::string& code, const std::string& country)
{
   MobileProvider provider;
   provider.countryCode = code;
   provider.countryName = country;
   provider.primary = IsTrue(xml);
   while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("name") && provider.name.empty()) {
         provider.name = xml.readElementText().toStdString();
      } else if (xml.name() == QLatin1String("gsm")) {
         while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("apn")) {
               provider.apns.push_back(ReadApn(xml));
            } else {
               xml.skipCurrentElement();
            }
         }
      } else {
         xml.skipCurrentElement();
      }
   }
   m_providers.push_back(std::move(provider));
}

ApnConfiguration MobileProviderParser::ReadApn(QXmlStreamReader& xml)
{
   ApnConfiguration apn;
   apn.apn = Std(xml.attributes().value(QLatin1String("value")));
   apn.primary = IsTrue(xml);
   while (xml.readNextStartElement()) {
      const QStringRef name = xml.name();
      if (name == QLatin1String("plan") && apn.plan.empty()) {
         apn.plan = Std(xml.attributes().value(QLatin1String("type")));
         xml.skipCurrentElement();
      } else if (name == QLatin1String("usage") && apn.usage.empty()) {
         apn.usage = Std(xml.attributes().value(QLatin1String("type")));
         xml.skipCurrentElement();
      } else if (name == QLatin1String("name") && apn.name.empty()) {
         apn.name = xml.readElementText().toStdString();
      } else if (name == QLatin1String("username")) {
         apn.username = xml.readElementText().toStdString();
      } else if (name == QLatin1String("password")) {
         apn.password = xml.readElementText().toStdString();
      } else {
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
