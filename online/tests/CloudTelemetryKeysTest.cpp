// The telemetry object's keys are what the service's dashboards read: each
// key with the value it must carry, and no other key.

#include "online/cloud/CloudClient.h"
#include "online/cloud/CloudHost.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(CloudTelemetryKeys, EachKeyCarriesItsValue)
{
   core::CloudTelemetry t;
   t.flying = true;
   t.longitude = 0.5f;
   t.latitude = 0.25f;
   t.altitude = 812.5f;
   t.speed = 41.5f;
   t.rpm = 2450.0f;
   t.fuel = 63.25f;
   t.engineHours = 1234.5f;
   t.flightHours = 987.25f;
   const struct
   {
      const char* key;
      double value;
   } numbers[] = {
      {"longitude", 28.6479}, {"latitude", 14.3239}, {"altitude", 812.5}, {"speed", 41.5},
      {"rpm", 2450.0},        {"fuel", 63.25},       {"t_eng", 1234.5},   {"t_flt", 987.25},
   };
   const QJsonObject o = core::MakeTelemetry(t);
   for (const auto& n : numbers) {
      ASSERT_TRUE(o.value(n.key).isDouble()) << n.key;
      EXPECT_NEAR(o.value(n.key).toDouble(), n.value, 1e-4) << n.key;
   }
   EXPECT_EQ(o.value("status").toString(), "Flying");
   EXPECT_EQ(o.size(), static_cast<qsizetype>(std::size(numbers)) + 1) << "a key beyond the service's";
}

} // namespace
