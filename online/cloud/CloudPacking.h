#pragma once

#include "foundation/units/Range.h"
#include "logger/Log2Event.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <vector>

namespace logger2 {
class Logger;
}

// The logbook events and flight records the service fetches: packed as
// compact JSON, compressed in qCompress's framing and sent as Base64.
namespace core {

char const* GetCategoryText(std::uint8_t category) noexcept;
char const* GetAckText(std::uint8_t acknowledge) noexcept;

// {"data": Base64 of qCompress(compact JSON of the object)}, compact.
QByteArray PackData(const QJsonObject& object);

// Takes up to maxCount events from the front of the list and packs them as
// one batch; "{}" when none is pending or maxCount is 0.
QByteArray PackEvents(std::vector<logger2::base::Event>& pending, std::uint32_t writePosition,
                      std::uint32_t maxCount);

// The flight record's rows: every 5 s from the first whole step at or after
// the start to the last at or before the end (within 1e-5 of a step counts
// as on it).
common::Range<float> FlightTimeGrid(const common::Range<float>& range) noexcept;
// A value of a flight record's column (0, 1: degrees from radians; 2 to 4:
// the fixed decimals; further: decimals by size).
QString FlightValueText(std::size_t column, float value);

// The events of a flight query's elements, in order, and the write position
// the last element names. A missing "page", "ts", "bits" or "write_page" is
// -1 taken as an unsigned 32-bit number; an element whose page or time no
// such number holds is passed over. The last element carries the power-on
// bit.
struct FlightQuery
{
   std::vector<logger2::base::Event> events;
   std::uint32_t writePage = 0;
};
FlightQuery ReadFlightQuery(const QJsonArray& elements, std::uint32_t pageCount);

// The flight record of the first logbook entry the query's events give, or
// a status object saying why there is none.
QJsonObject GetFlight(const QJsonObject& query, const logger2::Logger& logger);

} // namespace core
