#pragma once

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>

namespace core {

// Where the cloud link connects and with what it provisions. The defaults
// are the service's; the installer's file "cloud.json" in the "rw" folder
// overrides any of them, and a per-display provisioning secret written by
// the factory ("provision.secret" beside it) replaces the shared one.
struct CloudSettings
{
   static constexpr const char* DefaultBroker = "mqtt://mqtt.tarvo.example:1883";
   static constexpr const char* DefaultProvisionKey = "mqpvn82hxtb07kdq5raj";
   static constexpr const char* DefaultProvisionSecret = "fjw4ep0tznq6hyc28bvl";

   // What the files may hold at most.
   static constexpr qint64 MaxFileBytes = 64 * 1024;

   std::string broker = DefaultBroker;
   // A CA file to pin; empty: the system's CA bundle.
   std::string caFile;
   std::string provisionKey = DefaultProvisionKey;
   std::string provisionSecret = DefaultProvisionSecret;
   // Programs run on request of the service; off unless the installer turns
   // them on.
   bool remoteCommands = false;

   // The defaults with what the folder's files set.
   static CloudSettings Load(const std::filesystem::path& rwFolder);
   // The defaults with what the texts of "cloud.json" and
   // "provision.secret" set (either may be empty); name is the file's name
   // for the log.
   static CloudSettings FromTexts(const QByteArray& cloudJson, const QByteArray& secret, const std::string& name);
};

// "mqtt://host[:port]" (plain, 1883 by default) or "mqtts://host[:port]"
// (TLS, 8883 by default).
struct BrokerAddress
{
   std::string host;
   int port = 1883;
   bool tls = false;

   static std::optional<BrokerAddress> Parse(const std::string& url);
};

} // namespace core
