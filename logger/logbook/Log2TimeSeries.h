#pragma once

#include "foundation/units/Range.h"
#include "logger/Log2Codecs.h"

#include <bit>
#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

// What one logbook entry logged: a time series of (seconds, value) per
// value-store key and the logged texts, messages and acknowledgements.
// Times are seconds from the entry's start, negative before it.
namespace logger2::base {

// A float, or the bits of a 32-bit word for the keys of the U32 slots.
struct TimePoint
{
   float time = 0.0f;
   float value = 0.0f;

   std::uint32_t GetU32() const noexcept { return std::bit_cast<std::uint32_t>(value); }
};

class TimeSeries
{
public:
   void AppendFloat(float time, float value) { m_points.push_back({time, value}); }
   void AppendU32(float time, std::uint32_t value) { m_points.push_back({time, std::bit_cast<float>(value)}); }

   const std::vector<TimePoint>& GetPoints() const noexcept { return m_points; }
   std::size_t GetSize() const noexcept { return m_points.size(); }
   // First and last time; the series holds at least one point.
   common::Range<float> GetTimeRange() const;

private:
   std::vector<TimePoint> m_points;
};

struct MessagePoint
{
   using Content = std::variant<data::String, data::Message, data::Ackwnoledge>;
   float time = 0.0f;
   Content content;
};

class TimeSeriesTable
{
public:
   void InsertFloat(float time, std::uint16_t key, float value) { m_series[key].AppendFloat(time, value); }
   void InsertU32(float time, std::uint16_t key, std::uint32_t value) { m_series[key].AppendU32(time, value); }
   void InsertMessage(float time, const MessagePoint::Content& content) { m_messages.push_back({time, content}); }

   bool Contains(std::uint16_t key) const { return m_series.contains(key); }
   // The key must be present (Contains).
   const TimeSeries& GetTimeSeries(std::uint16_t key) const { return m_series.at(key); }
   // In no defined order.
   std::vector<std::uint16_t> GetKeys() const;
   std::size_t GetDataPointCount() const;
   bool IsEmpty() const noexcept { return m_series.empty(); }
   const std::vector<MessagePoint>& GetMessages() const noexcept { return m_messages; }
   // From the earliest first point to the latest last point of the keys;
   // every key present, at least one.
   common::Range<float> GetTimeRange(const std::vector<std::uint16_t>& keys) const;

   // Pages of the entry's span that failed their CRC and were left out.
   std::uint32_t GetSkippedPages() const noexcept { return m_skippedPages; }
   void AddSkippedPage() noexcept { ++m_skippedPages; }

private:
   std::unordered_map<std::uint16_t, TimeSeries> m_series;
   std::vector<MessagePoint> m_messages;
   std::uint32_t m_skippedPages = 0;
};

} // namespace logger2::base
