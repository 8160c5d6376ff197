#include "services/cloud/CloudSettings.h"

#include "foundation/log/Log.h"
#include "foundation/text/Json.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace core {

CloudSettings CloudSettings::Load(const std::filesystem::path& rwFolder)
{
   QFile file(QString::fromStdString((rwFolder / "cloud.json").string()));
   QByteArray json;
   if (file.open(QIODevice::ReadOnly)) {
      // An installer's file of a few lines; more is no settings file.
      json = file.read(MaxFileBytes + 1);
      if (json.size() > MaxFileBytes) {
         TARVO_WARN(services, "Cloud settings {} larger than {} bytes, defaults used", file.fileName().toStdString(),
                    MaxFileBytes);
         json = QByteArrayLiteral("-");
      }
   }
   QFile secret(QString::fromStdString((rwFolder / "provision.secret").string()));
   QByteArray secretText;
   if (secret.open(QIODevice::ReadOnly)) {
      secretText = secret.read(MaxFileBytes);
   }
   return FromTexts(json, secretText, file.fileName().toStdString());
}

CloudSettings CloudSettings::FromTexts(const QByteArray& cloudJson, const QByteArray& secret, const std::string& name)
{
   CloudSettings settings;
   if (!cloudJson.isEmpty()) {
      const common::JsonRead read = common::ReadJson(cloudJson);
      const QJsonDocument& doc = read.document;
      if (!doc.isObject()) {
         TARVO_WARN(services, "Cloud settings {} unreadable, defaults used: {}", name,
                    read.error.empty() ? std::string("not a JSON object") : read.error);
      } else {
         const QJsonObject o = doc.object();
         const auto text = [&o](const char* key, std::string& field) {
            if (o.value(key).isString()) {
               field = o.value(key).toString().toStdString();
            }
         };
         text("broker", settings.broker);
         text("ca_file", settings.caFile);
         text("provision_key", settings.provisionKey);
         text("provision_secret", settings.provisionSecret);
         settings.remoteCommands = o.value("remote_commands").toBool(false);
      }
   }
   const QByteArray value = secret.trimmed();
   if (!value.isEmpty()) {
      settings.provisionSecret = value.toStdString();
   }
   return settings;
}

std::optional<BrokerAddress> BrokerAddress::Parse(const std::string& url)
{
   const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
   if (!u.isValid() || u.host().isEmpty()) {
      return std::nullopt;
   }
   BrokerAddress address;
   if (u.scheme() == QLatin1String("mqtts")) {
      address.tls = true;
      address.port = 8883;
   } else if (u.scheme() != QLatin1String("mqtt")) {
      return std::nullopt;
   }
   address.host = u.host().toStdString();
   address.port = u.port(address.port);
   return address;
}

} // namespace core
