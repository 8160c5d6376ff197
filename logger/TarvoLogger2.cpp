/*
 * Supplies the product's choices to the general flight log: a page store on a block file and the
 * lists of values to sample. Storage checks the path before it opens the file, then passes whole
 * pages through by position. Assembly gives its two periods to the base class, which asks for the
 * id lists through the virtual getters.
 */
#include "logger/TarvoLogger2.h"

#include "can/IdTable.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "state/model/ModelVisible.h"

#include <array>

namespace tarvo::logger2 {

namespace {

using ::logger2::base::FlightId;
using ::logger2::base::PreciseId;
using ::logger2::base::U32Id;

// The getters return spans into these arrays; their static storage keeps such a span valid after
// the call.
constexpr std::array<PreciseId, 3> gaPrecise = {PreciseId(0), PreciseId(1), PreciseId(2)};
constexpr std::array<FlightId, 11> gaFlightEveryLog = {FlightId(0), FlightId(1), FlightId(2), FlightId(3),
                                                       FlightId(4), FlightId(5), FlightId(6), FlightId(7),
                                                       FlightId(8), FlightId(9), FlightId(10)};
// The ids are not in ascending order: 21 stands after 13, and 22 after 17.
constexpr std::array<FlightId, 11> gaFlightIntermittent = {FlightId(11), FlightId(12), FlightId(13), FlightId(21),
                                                           FlightId(14), FlightId(15), FlightId(16), FlightId(17),
                                                           FlightId(22), FlightId(18), FlightId(19)};
constexpr std::array<U32Id, 7> aU32Ids = {U32Id(0), U32Id(1), U32Id(2), U32Id(3), U32Id(4), U32Id(5), U32Id(6)};

} // namespace

namespace {

// Off the board only a file below the root is made or written; any other
// path is refused (an empty path opens nothing).
std::filesystem::path CheckedPath(const std::filesystem::path& path, Storage::Medium medium)
{
   const std::string root = common::GetRoot();
   // A block device, or a run without a root, takes the path as it is.
   if (medium != Storage::Medium::RegularFile || root.empty()) {
      return path;
   }
   std::error_code ec;
   // The path is resolved before the comparison, so links and dot-dot steps count by where they
   // lead; the file itself need not exist yet.
   const std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
   const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
   const std::filesystem::path relative = full.lexically_relative(base);
   // The comparison goes by path components: with root /r, /r/a gives a and passes, while /r2/a
   // gives ../r2/a and is refused although its text starts with /r.
   if (ec || relative.empty() || *relative.begin() == "..") {
      TARVO_WARN(logger, "Flight log: {} is not below the root folder {}; no flight log", path.string(), root);
      return {};
   }
   return path;
}

} // namespace

// The check runs inside the initializer, so a refused path reaches the block file only as an empty
// one.
Storage::Storage(const std::filesystem::path& path, Medium medium) : m_file(CheckedPath(path, medium), medium) {}

Storage::Medium Storage::GetDefaultMedium()
{
   return common::GetRoot().empty() ? Medium::BlockDevice : Medium::RegularFile;
}

bool Storage::Write(std::uint32_t position, const ::logger2::base::Page& page)
{
   // The block file receives a bare pointer without a length, so the page size must be checked
   // first; a page of another size is refused before its bytes are touched.
   return page.GetSize() == PageSize && m_file.WriteBlock(page.GetBytes().data(), position);
}

bool Storage::Read(std::uint32_t position, ::logger2::base::Page& page)
{
   return page.GetSize() == PageSize && m_file.ReadBlock(page.GetBytes().data(), position);
}

// The non-flight ids are fetched once here, and the getter hands out a copy of this list.
Assembly::Assembly(vazu::ModelVisible& model, std::uint32_t pageSize)
   : StandardAssembly(model, pageSize, EveryLogMs, IntermittentMs), m_nonFlightIds(can::GetNonFlightIds())
{
}

std::pair<std::string, std::string> Assembly::GetPilots() const
{
   return GetModel().GetPilots();
}

std::span<const PreciseId> Assembly::GetPreciseIdsEveryLog() const
{
   return gaPrecise;
}

std::span<const FlightId> Assembly::GetFlightIdsEveryLog() const
{
   return gaFlightEveryLog;
}

std::span<const FlightId> Assembly::GetFlightIdsIntermittent() const
{
   return gaFlightIntermittent;
}

std::vector<can::Id> Assembly::GetNonFlightIdsIntermittent() const
{
   return m_nonFlightIds;
}

std::span<const U32Id> Assembly::GetU32IdsIntermittent() const
{
   return aU32Ids;
}

} // namespace tarvo::logger2
