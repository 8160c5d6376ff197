// Outside JSON reaches Qt's parser only when no object in it repeats a key:
// Qt 5 leaks the earlier value of a repeated key.

#include "foundation/text/Json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <string>

namespace {

TEST(Json, ObjectsThatRepeatAKeyAreRefusedAtAnyDepth)
{
   struct Case
   {
      const char* text;
      const char* error; // a part of the error; null when the text is read
   };
   const Case cases[] = {
      // What the fuzz target found (34 bytes): the earlier "lat" is an object.
      {R"({"ame":1, "lat":{"":""}, "lat":0})", R"(key "lat" repeated in one object at offset)"},
      {R"({"a":1,"a":1})", R"(key "a" repeated)"},
      {R"({"":1,"":2})", R"(key "" repeated)"},
      {R"({"a":1,"\u0061":2})", R"(key "a" repeated)"}, // one key, written two ways
      {R"([1,{"x":[{"k":{},"k":[]}]}])", R"(key "k" repeated)"},
      {R"({"x":{"y":{"z":{"k":1,"q":2,"k":3}}}})", R"(key "k" repeated)"},
      {"{\"a\\u0000b\":1,\"a\\u0000b\":2}", R"(key "a?b" repeated)"},
      // The same key in different objects is no repetition.
      {R"({"a":{"a":1},"b":[{"a":1},{"a":2}],"c":{"b":{"a":0}}})", nullptr},
      {R"({"method":"sendRoute","params":{"json_content":"{\"a\":1,\"a\":2}"}})", nullptr}, // a text, not an object
      {R"([])", nullptr},
      {R"("text")", "illegal value at offset 1"}, // well formed, but Qt 5 reads only objects and arrays
      // Broken texts say why, and Qt never sees them.
      {R"({"a":1,})", "Missing a name for object member. at offset 7"},
      {R"({"a":1} x)", "The document root must not be followed by other values. at offset"},
      {"", "The document is empty. at offset 0"},
      {"{\"a\":\"\xff\"}", "Invalid encoding in string. at offset"},
   };
   for (const Case& c : cases) {
      const common::JsonRead read = common::ReadJson(QByteArray(c.text));
      if (c.error == nullptr) {
         EXPECT_EQ(read.error, "") << c.text;
         EXPECT_FALSE(read.document.isNull()) << c.text;
      } else {
         EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << ": " << read.error;
         EXPECT_TRUE(read.document.isNull()) << c.text;
      }
   }
   const common::JsonRead read = common::ReadJson(R"({"a":{"b":[1,2]},"c":"d"})");
   EXPECT_EQ(read.document.object().value("a").toObject().value("b").toArray().size(), 2);
   EXPECT_EQ(read.document.object().value("c").toString(), "d");
}

// A message of the cloud link's largest size that repeats a key whose value
// is an object, as the flood that took the display's memory sent it. Run
// under LeakSanitizer a reader that let it through to Qt fails here.
TEST(Json, ALargeMessageThatRepeatsKeysIsRefusedBeforeQtReadsIt)
{
   std::string text = "{\"method\":\"x\"";
   const std::string member = ",\"params\":{\"a\":[1,2,3],\"b\":{\"c\":\"" + std::string(200, 'x') + "\"}}";
   while (text.size() < 2 * 1024 * 1024 - 4096 - member.size()) {
      text += member;
   }
   text += '}';
   for (int i = 0; i < 5; ++i) {
      const common::JsonRead read = common::ReadJson(QByteArray::fromStdString(text));
      EXPECT_NE(read.error.find("key \"params\" repeated in one object at offset"), std::string::npos) << read.error;
      EXPECT_TRUE(read.document.isNull());
   }
   // The same size without repetition reads.
   std::string array = "[";
   while (array.size() < text.size() - member.size()) {
      array += "{\"params\":{\"a\":[1,2,3],\"b\":{\"c\":\"" + std::string(200, 'x') + "\"}}},";
   }
   array += "0]";
   EXPECT_EQ(common::ReadJson(QByteArray::fromStdString(array)).error, "");
}

} // namespace
