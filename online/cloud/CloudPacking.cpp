#include "online/cloud/CloudPacking.h"

#include "can/IdTable.h"
#include "foundation/log/Log.h"
#include "logger/Log2Logger.h"
#include "logger/export/Log2ExportLoop.h"
#include "logger/logbook/Log2Logbook.h"
#include "logger/logbook/Log2TableExtraction.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <optional>
#include <cmath>
#include <variant>

namespace core {

namespace {

constexpr std::array<std::uint16_t, 5> RequiredIds{1037, 1036, 315, 320, 314};
constexpr std::array<std::uint16_t, 7> OptionalIds{500, 700, 528, 536, 532, 684, 548};
constexpr float Step = 5.0f;
constexpr std::uint32_t PowerOnBit = 0x100;

QString DateTimeText(const common::DateTime& dt)
{
   int year = 0;
   int month = 0;
   int day = 0;
   dt.date.GetGregorian(year, month, day);
   const std::uint32_t ms = dt.ms;
   return QString::asprintf("%04d-%02d-%02dT%02u:%02u:%02u.%03u", year, month, day, ms / 3600000u, ms / 60000u % 60u,
                            ms / 1000u % 60u, ms % 1000u);
}

QJsonObject EventObject(const logger2::base::Event& e)
{
   QJsonObject o;
   if (e.IsValidDateTime()) {
      o.insert("date_time", DateTimeText(e.GetDateTime()));
   }
   o.insert("message", QString::fromStdString(e.GetPilot()));
   o.insert("page", QString::number(e.GetAbsoluteIndex()));
   o.insert("total_time", QString::number(e.GetTotalLogMs()));
   o.insert("bits", static_cast<double>(e.GetEventBits()));
   return o;
}

// 0 decimals from 25 up, 1 from 2.5, 2 below (by the absolute value).
int OptionalDecimals(float value)
{
   const float a = std::fabs(value);
   return a >= 25.0f ? 0 : (a >= 2.5f ? 1 : 2);
}

QString Fixed(double value, int decimals)
{
   return QString::number(value, 'f', decimals);
}

// The start up and the end down to whole steps; within 1e-5 of a step counts
// as on it.
float StepUp(float t)
{
   const double q = static_cast<double>(t) / Step;
   const double r = std::round(q);
   return static_cast<float>((std::fabs(q - r) < 1e-5 ? r : std::ceil(q)) * Step);
}
float StepDown(float t)
{
   const double q = static_cast<double>(t) / Step;
   const double r = std::round(q);
   return static_cast<float>((std::fabs(q - r) < 1e-5 ? r : std::floor(q)) * Step);
}

// An integer of the query as an unsigned 32-bit number: -1 (the default of
// a missing value) and other negative ones wrap as 32-bit integers do;
// none beyond either range or not a number.
std::optional<std::uint32_t> Unsigned32(const QJsonValue& value)
{
   const double v = value.toDouble(-1);
   if (!(v >= -2147483648.0 && v <= 4294967295.0)) {
      return std::nullopt;
   }
   return v < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) : static_cast<std::uint32_t>(v);
}

QJsonObject Status(const char* text)
{
   return QJsonObject{{"status", text}};
}

QJsonObject MessageObject(const logger2::base::MessagePoint& point)
{
   QJsonObject o;
   o.insert("ts", static_cast<double>(static_cast<std::int64_t>(point.time)));
   if (const auto* m = std::get_if<logger2::data::Message>(&point.content)) {
      o.insert("id", m->id);
      o.insert("type", "msg");
      o.insert("subtype", GetCategoryText(m->category));
      o.insert("txt", QString::fromStdString(m->text));
   } else if (const auto* a = std::get_if<logger2::data::Ackwnoledge>(&point.content)) {
      o.insert("id", a->id);
      o.insert("type", "ack");
      o.insert("subtype", GetAckText(a->kind));
      o.insert("txt", "");
   } else {
      const auto& s = std::get<logger2::data::String>(point.content);
      o.insert("id", static_cast<int>(s.id));
      o.insert("type", "str");
      o.insert("subtype", "");
      o.insert("txt", QString::fromStdString(s.text));
   }
   return o;
}

} // namespace

common::Range<float> FlightTimeGrid(const common::Range<float>& range) noexcept
{
   return {StepUp(range.minimum), StepDown(range.maximum)};
}

QString FlightValueText(std::size_t column, float value)
{
   if (column < 2) {
      return Fixed(value * 180.0 / 3.1415927, 5);
   }
   if (column < 5) {
      return Fixed(value, column == 3 ? 0 : 1);
   }
   return Fixed(value, OptionalDecimals(value));
}

char const* GetCategoryText(std::uint8_t category) noexcept
{
   static constexpr std::array<char const*, 5> Texts{"i", "c", "w", "cd", "wd"};
   return category < Texts.size() ? Texts[category] : "Unknown";
}

char const* GetAckText(std::uint8_t acknowledge) noexcept
{
   static constexpr std::array<char const*, 4> Texts{"wait", "explicit", "timeout", "cleared"};
   return acknowledge < Texts.size() ? Texts[acknowledge] : "Unknown";
}

QByteArray PackData(const QJsonObject& object)
{
   const QByteArray packed = qCompress(QJsonDocument(object).toJson(QJsonDocument::Compact)).toBase64();
   return QJsonDocument(QJsonObject{{"data", QString::fromLatin1(packed)}}).toJson(QJsonDocument::Compact);
}

QByteArray PackEvents(std::vector<logger2::base::Event>& pending, std::uint32_t writePosition, std::uint32_t maxCount)
{
   const std::size_t n = std::min<std::size_t>(pending.size(), maxCount);
   if (n == 0) {
      return QByteArrayLiteral("{}");
   }
   QJsonArray events;
   for (std::size_t i = 0; i < n; ++i) {
      events.append(EventObject(pending[i]));
   }
   // The last event taken is the n-th.
   const std::uint32_t logPosition = pending[n - 1].GetAbsoluteIndex();
   pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
   const QJsonObject batch{{"events", events},
                           {"log_position", QString::number(logPosition)},
                           {"write_page", QString::number(writePosition)},
                           {"remaining", QString::number(pending.size())}};
   QByteArray packed = PackData(batch);
   TARVO_LOG(services, "Events sync {} Last {} Size {}", n, logPosition, packed.size() - 11);
   return packed;
}

FlightQuery ReadFlightQuery(const QJsonArray& elements, std::uint32_t pageCount)
{
   FlightQuery query;
   if (pageCount == 0) {
      return query;
   }
   for (const QJsonValue& element : elements) {
      const QJsonObject o = element.toObject();
      // Missing values are -1, taken as unsigned 32-bit numbers as the
      // service has always sent them; what no such number holds is no
      // event.
      const std::optional<std::uint32_t> page = Unsigned32(o.value("page"));
      const double ts = o.value("ts").toDouble(-1);
      const double bits = o.value("bits").toDouble(-1);
      query.writePage = Unsigned32(o.value("write_page")).value_or(0xFFFFFFFFu);
      if (!page || !(ts >= -2147483648.0 && ts < 1.8e19)) {
         continue;
      }
      std::uint32_t eventBits = bits >= 0 && bits <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(bits) : 0xFFFFFFFFu;
      if (element == elements.last()) {
         eventBits |= PowerOnBit;
      }
      // The log time in 64 bits: 32-bit milliseconds wrap after 1,193 h.
      const std::uint64_t logMs = ts < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(ts))
                                         : static_cast<std::uint64_t>(ts);
      const logger2::base::Head head(eventBits, 0, common::DateTime{}, logMs);
      const std::uint32_t abs = *page;
      query.events.emplace_back(abs % pageCount, static_cast<std::uint16_t>(abs / pageCount), head, pageCount);
   }
   return query;
}

QJsonObject GetFlight(const QJsonObject& query, const logger2::Logger& logger)
{
   if (query.isEmpty()) {
      TARVO_DEBUG(services, "No parameters for getFlight");
      return Status("No parameters");
   }
   const QJsonArray array = query.value("events").toArray();
   if (array.size() < 2) {
      TARVO_DEBUG(services, "No events in getFlight");
      return Status("No events");
   }
   const std::uint32_t pageCount = logger.GetPageCountAndSize().first;
   if (pageCount == 0) {
      return Status("No entries");
   }
   const auto [events, writePage] = ReadFlightQuery(array, pageCount);
   const logger2::Logbook logbook(events, false);
   if (logbook.IsEmpty()) {
      TARVO_DEBUG(services, "No entries in logbook");
      return Status("No entries");
   }
   const logger2::base::TimeSeriesTable table = logger2::ExtractTable(logger, logbook.GetEntries().front(), writePage, {});
   TARVO_DEBUG(services, "Extract {} points", table.GetDataPointCount());
   std::vector<std::uint16_t> keys;
   for (const std::uint16_t id : RequiredIds) {
      if (!table.Contains(id) || table.GetTimeSeries(id).GetSize() == 0) {
         return Status("Missing required data");
      }
      keys.push_back(id);
   }
   for (const std::uint16_t id : OptionalIds) {
      if (table.Contains(id) && table.GetTimeSeries(id).GetSize() > 0) {
         keys.push_back(id);
      }
   }
   QJsonArray names;
   for (const std::uint16_t id : keys) {
      names.append(QString::fromLatin1(can::GetIdDetail(static_cast<can::Id>(id)).name));
   }
   const common::Range<float> whole = table.GetTimeRange(keys);
   const common::Range<float> range = FlightTimeGrid(whole);
   logger2::exprt::Loop loop(table, keys, range, Step);
   QJsonArray points;
   do {
      const std::vector<logger2::exprt::BoolVal>& values = loop.DoOnePass();
      QJsonArray row;
      for (std::size_t i = 0; i < values.size(); ++i) {
         row.append(FlightValueText(i, values[i].value));
      }
      points.append(row);
   } while (loop.GetNextTime() <= range.maximum);

   QJsonObject record{{"status", "OK"}, {"keys", names}, {"points", points}};
   const auto total = [&](const char* key, std::uint16_t id) {
      if (table.Contains(id) && table.GetTimeSeries(id).GetSize() > 0) {
         record.insert(key, static_cast<double>(table.GetTimeSeries(id).GetPoints().back().value));
      }
   };
   total("total_flight", 1523);
   total("total_engine", 1510);
   QJsonArray messages;
   for (const logger2::base::MessagePoint& point : table.GetMessages()) {
      messages.append(MessageObject(point));
   }
   record.insert("messages", messages);
   return record;
}

} // namespace core
