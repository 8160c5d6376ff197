// The cloud link's files in the "rw" folder, after a mode byte: 0
// "cloud.json" (the installer's settings; the rest of the input after a
// length byte is "provision.secret"), 1 "mqtt.json" (the stored token).

#include "fuzz/support/Check.h"
#include "services/cloud/CloudMessages.h"
#include "services/cloud/CloudSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size == 0) {
      return 0;
   }
   const auto* text = reinterpret_cast<const char*>(data + 1);
   const std::size_t length = size - 1;
   if (data[0] % 2 == 0) {
      const std::size_t secretLength = length == 0 ? 0 : std::min<std::size_t>(data[1], length - 1);
      const QByteArray secret(text + 1, static_cast<int>(secretLength));
      const QByteArray json(text + 1 + secretLength, static_cast<int>(length - (length == 0 ? 0 : 1) - secretLength));
      const core::CloudSettings settings = core::CloudSettings::FromTexts(json, secret, "cloud.json");
      // A secret given beside the file wins over the file's.
      FUZZ_CHECK(secret.trimmed().isEmpty() || settings.provisionSecret == secret.trimmed().toStdString());
      const std::optional<core::BrokerAddress> broker = core::BrokerAddress::Parse(settings.broker);
      FUZZ_CHECK(!broker || (!broker->host.empty() && broker->port >= 0 && broker->port <= 65535));
   } else {
      const core::CredentialsRead read = core::ParseCredentials(QByteArray(text, static_cast<int>(length)), "mqtt.json");
      FUZZ_CHECK(read.credentials.has_value() == read.warning.empty());
   }
   return 0;
}
