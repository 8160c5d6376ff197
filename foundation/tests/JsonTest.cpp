// Outside JSON reaches Qt's parser only when no object in it repeats a key:
// Qt 5 leaks the earlier value of a repeated key.

#include "foundation/text/Json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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
      // The first repetition in the text, where its key ends; an inner
      // object between the two does not hide it.
      {R"({"b":1,"a":{"a":1,"b":2},"c":[{}],"b":3,"a":4,"b":5})", R"(key "b" repeated in one object at offset 37)"},
      {R"({"z":0,"y":0,"z":1,"y":1})", R"(key "z" repeated in one object at offset 16)"},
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

// Text nested `depth` levels deep: objects, arrays or both in turn, with a
// key repeated in the outermost object when asked, or never closed.
std::string Nested(int depth, const char* kind, bool repeatOutside = false, bool closed = true)
{
   std::string open;
   std::string close;
   for (int level = 0; level < depth; ++level) {
      const bool object = kind[level % std::char_traits<char>::length(kind)] == '{';
      open += object ? "{\"k\":" : "[";
      close += object ? '}' : ']';
   }
   std::reverse(close.begin(), close.end());
   if (!closed) {
      return open;
   }
   if (repeatOutside) {
      return "{\"k\":1,\"k\":" + open.substr(5) + "0" + close.substr(0, close.size() - 1) + "}";
   }
   return open + "0" + close;
}

// Qt reads at most 1024 levels of arrays and objects. The check stops at the
// same level with Qt's own message and offset, however deep the text goes
// on (a text that is never closed says so no sooner than Qt would): one more
// level is refused as Qt refuses it, the limit itself reads as Qt reads it.
TEST(Json, NestingDeeperThanQtReadsIsRefusedWithQtsMessage)
{
   struct Case
   {
      int depth;
      const char* kind;
      bool read;
      bool closed = true;
   };
   const Case cases[] = {
      {1024, "[", true},
      {1024, "{", true},
      {1024, "[{", true},
      {1025, "[", false},
      {1025, "{", false},
      {1025, "{[", false},
      // A 2 MiB message of nested objects, as the broker sent it.
      {2 * 1024 * 1024 / 5, "{", false},
      {2 * 1024 * 1024, "[", false},
      {1025, "[", false, false},
      {2 * 1024 * 1024 / 5, "{", false, false},
   };
   for (const Case& c : cases) {
      const QByteArray text = QByteArray::fromStdString(Nested(c.depth, c.kind, false, c.closed));
      SCOPED_TRACE(std::to_string(c.depth) + c.kind + (c.closed ? "" : " never closed"));
      QJsonParseError qt{};
      const QJsonDocument alone = QJsonDocument::fromJson(text, &qt);
      const common::JsonRead read = common::ReadJson(text);
      if (c.read) {
         EXPECT_EQ(qt.error, QJsonParseError::NoError);
         EXPECT_EQ(read.error, "");
         EXPECT_EQ(read.document, alone);
      } else {
         ASSERT_EQ(qt.error, QJsonParseError::DeepNesting);
         EXPECT_EQ(read.error, qt.errorString().toStdString() + " at offset " + std::to_string(qt.offset));
         EXPECT_EQ(read.error.rfind("too deeply nested document at offset ", 0), 0u) << read.error;
         EXPECT_TRUE(read.document.isNull());
      }
   }
   // A key repeated around an object of the limit's depth is still found;
   // one level more, the depth is what is told.
   EXPECT_NE(common::ReadJson(QByteArray::fromStdString(Nested(1024, "{", true))).error.find(R"(key "k" repeated)"),
             std::string::npos);
   EXPECT_EQ(common::ReadJson(QByteArray::fromStdString(Nested(1025, "{", true))).error.find("too deeply nested"), 0u);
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

// A large text of many objects whose keys come in descending or shuffled
// order, three levels deep: {"d":[{shuffled keys, one holding {"z9".."z0"}},
// ...],"c":[...],"b":[...],"a":[...]}. It counts, as it writes, the most key
// bytes and keys of the objects open at one point. With `repeatLevel` 0, 1
// or 2 the last object of that level names one of its keys again.
class ShuffledKeysText
{
public:
   ShuffledKeysText(std::size_t bytes, int repeatLevel)
   {
      const char* outer[] = {"d", "c", "b", "a"};
      const std::size_t perOuter = bytes / 4 / 150;
      Open();
      for (const char* o : outer) {
         Key(o);
         m_text += '[';
         for (std::size_t i = 0; i < perOuter; ++i) {
            const bool last = o == outer[3] && i + 1 == perOuter;
            Middle(last ? repeatLevel : -1);
            m_text += i + 1 < perOuter ? "," : "";
         }
         m_text += "],";
      }
      Close(repeatLevel == 0 ? "c" : nullptr);
   }
   const std::string& Text() const { return m_text; }
   const common::JsonKeyUse& Peak() const { return m_peak; }

private:
   void Middle(int repeatLevel)
   {
      std::vector<int> order(6);
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), m_random);
      const int nested = static_cast<int>(m_random() % 6);
      Open();
      for (const int k : order) {
         Key("key" + std::to_string(k));
         if (k == nested) {
            Inner(repeatLevel == 2);
         } else {
            m_text += std::to_string(m_random() % 1000);
         }
         m_text += ',';
      }
      Close(repeatLevel == 1 ? "key0" : nullptr);
   }
   void Inner(bool repeat)
   {
      Open();
      for (int k = 9; k >= 0; --k) {
         Key("z" + std::to_string(k));
         m_text += "true,";
      }
      Close(repeat ? "z3" : nullptr);
   }
   void Open()
   {
      m_text += '{';
      m_open.push_back({});
   }
   void Key(const std::string& key)
   {
      m_text += '"' + key + "\":";
      m_open.back().keyBytes += key.size();
      ++m_open.back().keys;
      common::JsonKeyUse now;
      for (const common::JsonKeyUse& o : m_open) {
         now.keyBytes += o.keyBytes;
         now.keys += o.keys;
      }
      m_peak.keyBytes = std::max(m_peak.keyBytes, now.keyBytes);
      m_peak.keys = std::max(m_peak.keys, now.keys);
   }
   // Ends the object's last member and closes it, naming a key of it once
   // more first when asked.
   void Close(const char* repeatedKey)
   {
      if (repeatedKey != nullptr) {
         Key(repeatedKey);
         m_text += "0,";
      }
      m_text.back() = '}';
      m_open.pop_back();
   }

   std::string m_text;
   std::vector<common::JsonKeyUse> m_open;
   common::JsonKeyUse m_peak;
   std::mt19937 m_random{98};
};

// The check keeps only the keys of the objects open at one point, whatever
// order an object's keys come in: a 2 MiB text of thousands of objects holds
// a few dozen key bytes at most, not the text's keys. A key repeated at any
// level is still found.
TEST(Json, TheKeyCheckHoldsOnlyTheKeysOfTheOpenObjects)
{
   constexpr std::size_t Bytes = 2 * 1024 * 1024;
   const ShuffledKeysText clean(Bytes, -1);
   ASSERT_GT(clean.Text().size(), Bytes * 3 / 4);
   common::JsonKeyUse peak;
   EXPECT_EQ(common::CheckJsonKeys(clean.Text(), &peak), "");
   // Level 0's four keys, six of a middle object, ten of an inner one.
   EXPECT_EQ(clean.Peak().keys, 4u + 6u + 10u);
   EXPECT_EQ(peak.keys, clean.Peak().keys);
   EXPECT_EQ(peak.keyBytes, clean.Peak().keyBytes);
   EXPECT_EQ(common::ReadJson(QByteArray::fromStdString(clean.Text())).error, "");

   struct Case
   {
      int level;
      const char* error;
   };
   for (const Case c : {Case{0, R"(key "c" repeated in one object)"}, Case{1, R"(key "key0" repeated in one object)"},
                        Case{2, R"(key "z3" repeated in one object)"}}) {
      SCOPED_TRACE(c.level);
      const ShuffledKeysText repeated(Bytes, c.level);
      const std::string error = common::CheckJsonKeys(repeated.Text(), &peak);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_LE(peak.keyBytes, repeated.Peak().keyBytes);
      EXPECT_TRUE(common::ReadJson(QByteArray::fromStdString(repeated.Text())).document.isNull());
   }
}

} // namespace
