#pragma once

#include "foundation/file/BlockFile.h"
#include "logger/Log2CircularPages.h"
#include "logger/Log2StandardAssembly.h"

#include <filesystem>

// The product's flight log: its page store and the values it logs.
namespace tarvo::logger2 {

// The raw flight-log partition as a page store of 512-byte pages. On the
// board it is the partition's block device, opened only when the kernel
// knows it by that name and size and never made; off the board a regular
// file below TARVO_ROOT stands in, made and grown to 20 MiB when short.
class Storage : public ::logger2::base::AbstractStorage
{
public:
   using Medium = file::MasterBlock::Medium;
   static constexpr std::uint32_t PageSize = file::MasterBlock::BlockSize;

   Storage(const std::filesystem::path& path, Medium medium);

   bool IsSystemReady() const override { return m_file.IsOpen() && m_file.GetBlockCount() > 0; }
   bool Write(std::uint32_t position, const ::logger2::base::Page& page) override;
   bool Read(std::uint32_t position, ::logger2::base::Page& page) override;
   std::uint32_t GetPageCount() const override { return m_file.GetBlockCount(); }

   // The medium the display uses here: the device on the board (no
   // TARVO_ROOT), a file below the root elsewhere.
   static Medium GetDefaultMedium();

private:
   file::MasterBlock m_file;
};

// What the display logs: the position and track every 250 ms with the
// attitude, rates and pressures; speeds, altitudes, engine and status words
// every second; the crew at take-off.
class Assembly : public ::logger2::base::StandardAssembly
{
public:
   static constexpr std::uint32_t EveryLogMs = 250;
   static constexpr std::uint32_t IntermittentMs = 1000;

   Assembly(vazu::ModelVisible& model, std::uint32_t pageSize);

   std::pair<std::string, std::string> GetPilots() const override;
   std::span<const ::logger2::base::PreciseId> GetPreciseIdsEveryLog() const override;
   std::span<const ::logger2::base::FlightId> GetFlightIdsEveryLog() const override;
   std::span<const ::logger2::base::FlightId> GetFlightIdsIntermittent() const override;
   std::vector<can::Id> GetNonFlightIdsIntermittent() const override;
   std::span<const ::logger2::base::U32Id> GetU32IdsIntermittent() const override;

private:
   std::vector<can::Id> m_nonFlightIds;
};

} // namespace tarvo::logger2
