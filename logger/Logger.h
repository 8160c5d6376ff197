#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The flight logger as far as the product model uses it: extra records
// (messages and their acknowledgements), the hour counters and the start-up
// values. The paged flight record with its assembly of the aircraft state
// comes with the flight logger itself; until then the extra records are
// appended to the raw partition (a file) as they come.
namespace logger2 {

struct ExtraRecord
{
   std::uint16_t type = 0;
   std::vector<std::uint8_t> bytes;
};

// Where the records go: the raw flight-log partition.
class AbstractStorage
{
public:
   virtual ~AbstractStorage() = default;
   // False when the record did not reach the storage.
   virtual bool Append(const ExtraRecord& record) = 0;
};

class Logger
{
public:
   static constexpr std::uint16_t MessageRecord = 8;
   static constexpr std::uint16_t AcknowledgeRecord = 9;
   static constexpr unsigned int HourCounters = 3;

   Logger(std::uint32_t pageSize, std::unique_ptr<AbstractStorage> storage);

   // Every 50 ms.
   void Update() {}
   // False when the storage refused it (counted, reported once).
   bool AddExtraRecord(ExtraRecord&& record);

   // Not known until the logger has found its start page.
   std::optional<float> GetStartupFuelLevel() const { return std::nullopt; }
   std::optional<float> GetStartupBaroCorrection() const { return std::nullopt; }

   void SetHours(unsigned int counter, float hours);
   float GetHours(unsigned int counter) const;

   std::uint32_t GetPageSize() const noexcept { return m_pageSize; }
   std::uint64_t GetRecordsLost() const noexcept { return m_lost; }

private:
   std::uint32_t m_pageSize;
   std::unique_ptr<AbstractStorage> m_storage;
   float m_hours[HourCounters] = {};
   std::uint64_t m_lost = 0;
};

namespace memio {

// {u16 id, u8 category, text of at most 64 bytes} and {u16 id, u8 kind},
// little-endian; a longer text is cut at 64 bytes.
std::vector<std::uint8_t> MessageToBytes(std::uint16_t id, std::uint8_t category, std::string_view text);
std::vector<std::uint8_t> AcknowledgeToBytes(std::uint16_t id, std::uint8_t kind);

} // namespace memio

} // namespace logger2

namespace tarvo::logger2 {

// The raw partition as a file: each record as u16 type, u16 size (little
// endian) and its bytes, appended and flushed.
class Storage : public ::logger2::AbstractStorage
{
public:
   explicit Storage(std::filesystem::path file) : m_file(std::move(file)) {}
   bool Append(const ::logger2::ExtraRecord& record) override;
   const std::filesystem::path& GetPath() const noexcept { return m_file; }

private:
   std::filesystem::path m_file;
};

} // namespace tarvo::logger2
