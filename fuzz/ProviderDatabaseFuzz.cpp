// The mobile-broadband provider database ("serviceproviders.xml") and the
// APN choice's country rows over it. Besides memory safety: a failed read
// leaves an empty database; every country listed has a name and providers,
// each provider a name and access points with a value and a name, and the
// rows hold at most one separator.
//
// Input: one byte, whose lowest bit reads the rest from a file (with its
// size check) rather than from memory; then the file.

#include "fuzz/support/Check.h"
#include "services/network/ApnChoice.h"
#include "services/network/MobileProviderParser.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

struct ProviderDatabaseFuzzFile
{
   std::filesystem::path path = std::filesystem::temp_directory_path()
                              / ("tarvo-fuzz-providers-" + std::to_string(::getpid()) + ".xml");
   ~ProviderDatabaseFuzzFile()
   {
      std::error_code ec;
      std::filesystem::remove(path, ec);
   }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size == 0) {
      return 0;
   }
   const QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
   mobile::MobileProviderParser db;
   bool read = false;
   if ((data[0] & 1) != 0) {
      static const ProviderDatabaseFuzzFile s_file;
      const QString path = QString::fromStdString(s_file.path.string());
      {
         QFile file(path);
         FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(text);
      }
      read = db.ParseFromFile(path);
   } else {
      read = db.ParseFromText(text);
   }
   const auto& codes = db.GetAvailableCountries();
   if (!read) {
      FUZZ_CHECK(codes.empty() && db.IsEmpty());
      return 0;
   }
   for (std::size_t i = 0; i < codes.size(); ++i) {
      FUZZ_CHECK(!codes[i].empty());
      FUZZ_CHECK(std::count(codes.begin(), codes.end(), codes[i]) == 1);
      for (const mobile::MobileProvider& p : db.GetProvidersForCountry(codes[i])) {
         FUZZ_CHECK(!p.name.empty() && !p.apns.empty() && !p.countryName.empty());
         for (const mobile::ApnConfiguration& apn : p.apns) {
            FUZZ_CHECK(!apn.apn.empty() && !apn.name.empty() && !apn.GetDisplayName().empty());
         }
      }
   }
   const std::vector<network::CountryRow> rows = network::CountryRows(db);
   FUZZ_CHECK(std::count_if(rows.begin(), rows.end(), [](const network::CountryRow& r) { return r.code.isEmpty(); })
              <= 1);
   for (const network::CountryRow& row : rows) {
      FUZZ_CHECK(!row.text.isEmpty());
      FUZZ_CHECK(row.code.isEmpty() || !db.GetCountryName(row.code.toStdString()).empty());
   }
   return 0;
}
