/*
 * Converts FLARM alert zones and errors to broadcast bytes and back. Sending builds a FlatBuffers
 * block in a stack buffer and wraps it in an uncompressed BLOB envelope. Receiving opens the
 * envelope first and verifies the block inside before reading a field, and a failure at either
 * stage gives nullopt.
 */
#include "devices/model/flarm/Blob.h"

#include "Flarm_generated.h"
#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"
#include "options/flash/FlashBlock.h"

#include <array>
#include <stdexcept>

namespace vazu::flarm::fbs {

namespace {

// A FLARM error text is at most one sentence long.
constexpr std::size_t FlarmBlockBytes = 512;

std::vector<std::uint8_t> Envelope(std::span<const std::uint8_t> block)
{
   return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None, block);
}

// The payload of a FLARM BLOB, or nothing (with a message) when the bytes
// are no such BLOB.
std::optional<common::UnpackedBLOB> OpenFlarmBlob(std::span<const std::uint8_t> blob, const char* what)
{
   // The unpacker's runtime_error is turned into the same empty result as a wrong format, so
   // callers have one refusal to handle.
   try {
      common::UnpackedBLOB unpacked = common::UnpackBLOB(blob);
      if (unpacked.format != common::BLOBFormat::FlatBuffers || !unpacked.ok || unpacked.Payload().empty()) {
         TARVO_WARN(devices, "{} broadcast of {} bytes refused: no FlatBuffers BLOB", what, blob.size());
         return std::nullopt;
      }
      return unpacked;
   } catch (const std::runtime_error& e) {
      TARVO_WARN(devices, "{} broadcast of {} bytes refused: {}", what, blob.size(), e.what());
      return std::nullopt;
   }
}

} // namespace

std::vector<std::uint8_t> MakeBLOB(const AO& zone)
{
   std::array<std::uint8_t, FlarmBlockBytes> buffer{};
   const auto block = flash::BuildBlock(buffer, "FLARM alert zone", [&](flash::Builder& builder) {
      // The table holds the top as a signed 16-bit number, so values above 32767 travel as
      // negative ones: 40000 goes out as -25536 and the cast in MakeAO restores 40000.
      return CreateAlertZone(builder, zone.idWord, zone.centre.latitude, zone.centre.longitude, zone.radius,
                             zone.bottom, static_cast<std::int16_t>(zone.top), zone.zoneType, zone.activityLimit);
   });
   // The envelope is a vector of its own, so the result outlives the local buffer.
   return Envelope(block);
}

std::vector<std::uint8_t> MakeBLOB(const AE& error)
{
   std::array<std::uint8_t, FlarmBlockBytes> buffer{};
   const auto block = flash::BuildBlock(buffer, "FLARM error", [&](flash::Builder& builder) {
      // FlatBuffers does not allow a string to be created while a table is being built, so the
      // text comes first.
      const auto text = builder.CreateString(error.text);
      return CreateErrorReport(builder, error.level, error.code, text);
   });
   return Envelope(block);
}

std::optional<AO> MakeAO(std::span<const std::uint8_t> blob)
{
   const auto unpacked = OpenFlarmBlob(blob, "FLARM alert zone");
   if (!unpacked) {
      return std::nullopt;
   }
   // The root points into the payload instead of copying it, so the unpacked BLOB must live until
   // the last field is read.
   const AlertZone* root = flash::VerifiedRoot<AlertZone>(unpacked->Payload(), "FLARM alert zone");
   if (root == nullptr) {
      return std::nullopt;
   }
   AO zone;
   zone.idWord = root->id();
   // The coordinate takes longitude first, whereas the table is created with latitude first.
   zone.centre = map::Coordinate2D(root->longitude(), root->latitude());
   zone.radius = root->radius();
   zone.bottom = root->bottom();
   zone.top = static_cast<std::uint16_t>(root->top());
   zone.zoneType = root->zone_type();
   zone.activityLimit = root->activity();
   return zone;
}

std::optional<AE> MakeAE(std::span<const std::uint8_t> blob)
{
   const auto unpacked = OpenFlarmBlob(blob, "FLARM error");
   if (!unpacked) {
      return std::nullopt;
   }
   const ErrorReport* root = flash::VerifiedRoot<ErrorReport>(unpacked->Payload(), "FLARM error");
   if (root == nullptr) {
      return std::nullopt;
   }
   AE error;
   error.level = root->level();
   error.code = root->code();
   // A string field may be absent from a table that passes the Verifier; the text then stays as
   // constructed.
   if (root->text() != nullptr) {
      error.text = root->text()->str();
   }
   return error;
}

} // namespace vazu::flarm::fbs
