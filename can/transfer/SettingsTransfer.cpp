/*
 * Packs chosen rows of the settings database into one flat byte image, pushes it to another node,
 * and on the receiving side splits such an image and writes its rows back. MakeKeys decides which
 * ids travel between two units. Transfer builds the image through MakeBLOB; StoreReceived takes it
 * apart through SplitBLOB and filters the records by the accepted ids. Nothing is kept between
 * calls, so MakeBLOB and SplitBLOB are tied only by the record layout and have to change together.
 */
#include "can/transfer/SettingsTransfer.h"

#include "foundation/log/Log.h"
#include "options/OptionKey.h"
#include "options/database/Database.h"

#include <algorithm>
#include <cstring>

namespace vazu::database::transfer {

namespace detail {

unsigned int ToDevice(std::uint8_t hardwareId, bool slave) noexcept
{
   // Any other hardware id gives 0 whatever the slave flag says: (10, false) is 1, (28, true) is
   // 2, (18, true) is 0.
   if (hardwareId != TarvoHardwareId && hardwareId != BrinoHardwareId) {
      return 0;
   }
   return slave ? 2 : 1;
}

// MakeBLOB writes its records in this order. The bound is repeated in the header; one left too
// large would pad the list with 0, which is the id of Crew.
const std::uint32_t g_auTarvoBrinoMaster_2_TarvoBrinoSlave[21] = {
   id::Crew,
   id::Routes,
   id::ParameterSettings,
   id::UserWaypoints,
   id::Option(option::key::Units),
   id::Option(option::key::Azimuth),
   id::Option(option::key::Aircraft),
   id::Option(option::key::Tail),
   id::Option(option::key::Maintenance),
   id::Option(option::key::EngineCoolDown),
   id::Option(option::key::Flap),
   id::Option(option::key::Prop),
   id::Option(option::key::AirspaceStyles),
   id::Option(option::key::AirspaceFilter),
   id::Option(option::key::Traffic),
   id::Option(option::key::FuelComputer),
   id::Option(option::key::UserCommand),
   id::Option(option::key::LastKnownCoordinate),
   id::Option(option::key::Maps),
   id::Option(option::key::TarvoMisc),
   id::Option(option::key::TarvoLayout),
};

} // namespace detail

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
   for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
   }
}

std::uint32_t GetU32(const std::uint8_t* p) noexcept
{
   // Each byte is widened before its shift, so a top byte of 0x80 or more never lands in a signed
   // int. The caller guarantees four readable bytes.
   return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace

std::span<const std::uint32_t> MakeKeys(std::uint8_t hardwareId1, bool slave1, std::uint8_t hardwareId2, bool slave2)
{
   const unsigned int a = detail::ToDevice(hardwareId1, slave1);
   const unsigned int b = detail::ToDevice(hardwareId2, slave2);
   if ((a == 1 && b == 2) || (a == 2 && b == 1)) {
      return detail::g_auTarvoBrinoMaster_2_TarvoBrinoSlave;
   }
   return {};
}

std::vector<std::uint8_t> MakeBLOB(const Database& database, std::span<const std::uint32_t> ids)
{
   std::vector<std::uint8_t> image;
   if (ids.empty()) {
      return image;
   }
   image.reserve(32768);
   TARVO_LOG(options, "transfer::MakeBLOB");
   for (const std::uint32_t key : ids) {
      const std::vector<std::uint8_t> blob = database.ImplGetBLOB(key);
      TARVO_LOG(options, "Key 0x{:x}: size {}", key, blob.size());
      PutU32(image, key);
      // The size lets SplitBLOB find the next record, so it is written even when it is 0.
      PutU32(image, static_cast<std::uint32_t>(blob.size()));
      image.insert(image.end(), blob.begin(), blob.end());
   }
   TARVO_LOG(options, "transfer::MakeBLOB - total size {}", image.size());
   return image;
}

bool Transfer(const PushFunction& push, std::uint8_t node, const Database& database, std::span<const std::uint32_t> ids)
{
   const std::vector<std::uint8_t> image = MakeBLOB(database, ids);
   // Only an empty id list gets here, since each id adds at least 8 bytes.
   if (image.empty()) {
      return true;
   }
   return push(node, PushDii(can::service::push::DId::Options), image);
}

std::vector<KeyBLOB> SplitBLOB(std::span<const std::uint8_t> image)
{
   std::vector<KeyBLOB> records;
   if (image.size() <= RecordHeaderBytes) {
      return records;
   }
   std::size_t at = 0;
   // at never passes the end of the image, so this subtraction cannot wrap.
   while (image.size() - at >= RecordHeaderBytes) {
      const std::uint32_t key = GetU32(image.data() + at);
      const std::uint32_t size = GetU32(image.data() + at + 4);
      const std::size_t begin = at + RecordHeaderBytes;
      // Comparing with the bytes left avoids a sum that a huge size could overflow. In a 10-byte
      // image with begin at 8, a size of 3 exceeds the 2 left and ends the split.
      if (size > image.size() - begin) {
         TARVO_WARN(options, "transfer: record 0x{:x} of {} bytes runs past the image ({} left), dropped", key, size,
                    image.size() - begin);
         break;
      }
      records.push_back(KeyBLOB{key, image.subspan(begin, size)});
      at = begin + size;
   }
   return records;
}

Received StoreReceived(Database& database, std::span<const std::uint8_t> image, std::span<const std::uint32_t> accepted)
{
   Received result;
   std::vector<Row> rows;
   for (const KeyBLOB& record : SplitBLOB(image)) {
      if (std::find(accepted.begin(), accepted.end(), record.id) == accepted.end()) {
         TARVO_WARN(options, "transfer: record 0x{:x} refused, not a row the transfer sends", record.id);
         ++result.refused;
         continue;
      }
      TARVO_LOG(options, "Key: 0x{:x}, size {}", record.id, record.blob.size());
      rows.push_back({record.id, record.blob});
      // The old row has to be read before ImplSetBLOBs replaces it.
      const std::vector<std::uint8_t> before = database.ImplGetBLOB(record.id);
      if (!std::equal(before.begin(), before.end(), record.blob.begin(), record.blob.end())) {
         ++result.changed;
      }
   }
   // One image, one transaction: never settings of two images side by side.
   if (database.ImplSetBLOBs(rows)) {
      result.stored = rows.size();
   } else {
      // Nothing was written, so no row counts as changed; refused keeps its count.
      result.failed = rows.size();
      result.changed = 0;
   }
   return result;
}

} // namespace vazu::database::transfer
