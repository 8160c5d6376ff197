// Every reader of the cloud link's JSON refuses a text whose objects repeat
// a key, and reads the same text without the repetition.

#include "services/cloud/CloudMessages.h"
#include "services/cloud/CloudSettings.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <string>

namespace {

TEST(CloudJson, EveryReaderRefusesRepeatedKeysAndReadsTheTextWithout)
{
   struct Case
   {
      const char* what;
      const char* repeated;
      const char* plain;
      // Whether the reader took the text.
      std::function<bool(const QByteArray&)> read;
   };
   const Case cases[] = {
      {"provisioning answer",
       R"({"status":"SUCCESS","credentialsType":"ACCESS_TOKEN","x":{},"credentialsValue":"t","x":1})",
       R"({"status":"SUCCESS","credentialsType":"ACCESS_TOKEN","x":{},"credentialsValue":"t"})",
       [](const QByteArray& t) { return core::ParseProvision(t).token.has_value(); }},
      {"remote request", R"({"method":"showMessage","params":{"message":"hi","m":[{"a":{},"a":2}]}})",
       R"({"method":"showMessage","params":{"message":"hi","m":[{"a":{}},{"a":2}]}})",
       [](const QByteArray& t) {
          const auto r = core::ParseRpcRequest("v1/devices/me/rpc/request/9", t);
          return r && r->method == "showMessage" && r->params.value("message").toString() == "hi";
       }},
      {"answer", R"({"method":"claimDevice","message":"ok","message":{}})", R"({"method":"claimDevice","message":"ok"})",
       [](const QByteArray& t) { return core::ParseRpcAnswer(t).method == "claimDevice"; }},
      {"route", R"({"name":"R","waypoints":[{"name":"A","lon":0.1,"lat":{"":""},"lat":0.2},{"name":"B"}]})",
       R"({"name":"R","waypoints":[{"name":"A","lon":0.1,"lat":0.2},{"name":"B"}]})",
       [](const QByteArray& t) { return core::ParseRoute(t).route.has_value(); }},
      {"mqtt.json", R"({"id":"D 1","token":"t","id":"D 1"})", R"({"id":"D 1","token":"t"})",
       [](const QByteArray& t) { return core::ParseCredentials(t, "mqtt.json").credentials.has_value(); }},
      {"cloud.json", R"({"broker":"mqtt://b:1","broker":"mqtt://b:1"})", R"({"broker":"mqtt://b:1"})",
       [](const QByteArray& t) { return core::CloudSettings::FromTexts(t, {}, "cloud.json").broker == "mqtt://b:1"; }},
   };
   for (const Case& c : cases) {
      EXPECT_FALSE(c.read(c.repeated)) << c.what;
      EXPECT_TRUE(c.read(c.plain)) << c.what;
   }
}

TEST(CloudJson, RefusalsSayWhy)
{
   // The fuzz target's input, a route's text.
   const core::RouteOffer route = core::ParseRoute(R"({"ame":1, "lat":{"":""}, "lat":0})");
   EXPECT_FALSE(route.route);
   EXPECT_EQ(route.refusal, "Invalid route JSON format: key \"lat\" repeated in one object at offset 30");
   EXPECT_EQ(core::ParseRoute("[1]").refusal, "Invalid route JSON format");
   const core::CredentialsRead credentials = core::ParseCredentials(R"({"id":"a","id":"b","token":"t"})", "/rw/mqtt.json");
   EXPECT_EQ(credentials.warning,
             "Error: Failed to parse JSON in /rw/mqtt.json : key \"id\" repeated in one object at offset 14");
}

// The largest request the link takes, made of members that repeat a key
// whose value is an object: refused each time (under LeakSanitizer a
// reader that handed it to Qt fails here).
TEST(CloudJson, LargeRequestsThatRepeatKeysAreRefused)
{
   std::string text = R"({"method":"sendRoute")";
   const std::string member = R"(,"params":{"json_content":"x","o":{"p":[1,2,3]}})";
   while (text.size() + member.size() + 1 < static_cast<std::size_t>(core::MaxCloudPayloadBytes)) {
      text += member;
   }
   text += '}';
   for (int i = 0; i < 10; ++i) {
      EXPECT_FALSE(core::ParseRpcRequest("v1/devices/me/rpc/request/1", QByteArray::fromStdString(text)));
   }
}

} // namespace
