/*
 * Tests the XML writer and the reading helpers built on RapidXml, partly against each other: what
 * the writer escapes, the parser has to give back unchanged. Output goes to a memory file or to a
 * file on disk, is compared byte for byte, and in two tests is also shown to xmllint if that is
 * installed. The reading tests cover typed values with defaults, loading from disk with exact
 * error messages, and a guard against deep nesting. A memory file loses its content when it is
 * closed, so the tests copy the text out first.
 */
#include "foundation/file/MemoryFile.h"
#include "foundation/file/QtFile.h"
#include "foundation/xml/XmlFile.h"
#include "foundation/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using file::XmlFile;

namespace {

class XmlTest : public testing::Test
{
protected:
   // Gives the test an empty directory named after it. It is cleared before the test and not after
   // it, so the files of a failed run stay for inspection.
   void SetUp() override
   {
      const auto* info = testing::UnitTest::GetInstance()->current_test_info();
      m_dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "xml" / info->name();
      fs::remove_all(m_dir);
      fs::create_directories(m_dir);
   }

   std::string PathOf(const char* name) const { return (m_dir / name).string(); }

   // Has to be called while the file is open: once closed, its size is 0.
   static std::string Written(const file::MemoryFile& f)
   {
      return std::string(reinterpret_cast<const char*>(f.GetData()), f.GetSize());
   }

   static void WriteFile(const std::string& path, const std::string& bytes)
   {
      // The temporary stream is destroyed at the end of the statement, which flushes and closes
      // the file before it is read. Binary mode keeps line feeds and the byte order mark as given.
      std::ofstream(path, std::ios::binary) << bytes;
   }

   // xmllint's verdict on a file: 0 well-formed, -1 when xmllint is missing.
   static int Xmllint(const std::string& path)
   {
      if (std::system("xmllint --version > /dev/null 2>&1") != 0) {
         return -1;
      }
      // This is the status from std::system, meant for comparison with 0 and not as xmllint's own
      // exit code. The quotes keep a path with blanks in one piece.
      return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str());
   }

   fs::path m_dir;
};

// A memory file that accepts only the first `room` bytes, as a full disk.
class ShortFile : public file::MemoryFile
{
public:
   explicit ShortFile(std::uint32_t room) : MemoryFile(room) {}
};

} // namespace

TEST_F(XmlTest, NestedTagIsThreeIndentedLinesAndWellFormed)
{
   const std::string path = PathOf("ab.xml");
   {
      file::FileQt f;
      ASSERT_TRUE(f.Open(path, file::FileQt::Mode::Write));
      XmlFile xml(&f);
      xml.OpenTag("a");
      xml.Tag("b", "x");
      xml.CloseTag();
      EXPECT_TRUE(xml.Close());
   }
   // The block above has ended, so writer and file are gone and the whole text is on disk.
   std::ifstream in(path, std::ios::binary);
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   EXPECT_EQ(text, "<a>\n   <b>x</b>\n</a>\n");
   const int lint = Xmllint(path);
   if (lint < 0) {
      // The exact text was compared before this, so that check also counts on a machine without
      // xmllint.
      GTEST_SKIP() << "xmllint not installed";
   }
   EXPECT_EQ(lint, 0);
}

TEST_F(XmlTest, EscapingAndAttributes)
{
   file::MemoryFile f(4096);
   std::string text;
   {
      XmlFile xml(&f);
      xml.WriteProlog();
      xml.OpenTag("kml", {{"version", 2u}, {"name", "a<b & \"c\" 'd'"}});
      xml.Tag("n", {{"i", -5}, {"u", 7u}, {"f", 1.5f}, {"b", true}, {"c", false}});
      xml.Tag("text", "R&D <fast> \"q\"");
      xml.OpenTag("raw");
      // true writes the text as it stands; escaped, the CDATA markers would turn into ordinary
      // characters. The closing tag then follows directly, without a line feed or indentation.
      xml.WriteText("<![CDATA[a&b]]>", true);
      xml.CloseTag();
      xml.Tag("br");
      EXPECT_EQ(xml.GetDepth(), 1u);
      xml.CloseTag();
      text = Written(f);
   } // the destructor closes the memory file
   EXPECT_TRUE(f.IsClosed());
   EXPECT_EQ(text, "<?xml version=\"1.0\"?>\n"
                   "<kml version=\"2\" name=\"a&lt;b &amp; &quot;c&quot; &apos;d&apos;\">\n"
                   "   <n i=\"-5\" u=\"7\" f=\"1.500000\" b=\"T\" c=\"F\"/>\n"
                   "   <text>R&amp;D &lt;fast&gt; &quot;q&quot;</text>\n"
                   "   <raw>\n"
                   "<![CDATA[a&b]]></raw>\n"
                   "   <br/>\n"
                   "</kml>\n");
   // Protect does not recognise text that is already escaped, so it must be applied exactly once.
   EXPECT_EQ(XmlFile::Protect("&amp;"), "&amp;amp;");

   // RapidXml reads back exactly what was escaped.
   std::string copy = text;
   // RapidXml parses in place and its nodes point into the buffer. The copy therefore has to
   // outlive the document, and text stays intact for the file written below.
   rapidxml::xml_document<> doc;
   rapidxml::xml_node<>* kml = rapidxml::XmlDocFromString(copy, "kml", doc);
   ASSERT_NE(kml, nullptr);
   EXPECT_EQ(rapidxml::ParseAttr(kml, "name", std::string(), false), "a<b & \"c\" 'd'");
   EXPECT_EQ(rapidxml::ParseElemStdString(kml, "text", nullptr), "R&D <fast> \"q\"");
   EXPECT_EQ(rapidxml::ParseElemAttr(kml, "n", "i", 0), -5);
   EXPECT_FLOAT_EQ(rapidxml::ParseAttr(kml->first_node("n"), "f", 0.0f, false), 1.5f);

   const std::string path = PathOf("escaped.xml");
   WriteFile(path, text);
   if (Xmllint(path) >= 0) {
      EXPECT_EQ(Xmllint(path), 0);
   }
}

TEST_F(XmlTest, ClosingByNameAndClose)
{
   file::MemoryFile f(1024);
   XmlFile xml(&f);
   xml.OpenTag("a");
   xml.OpenTag("b");
   xml.OpenTag("c");
   xml.CloseTag("b"); // closes c and b
   EXPECT_EQ(xml.GetDepth(), 1u);
   xml.OpenTag("d");
   xml.CloseTag("zz"); // not open: closes all
   EXPECT_EQ(xml.GetDepth(), 0u);
   xml.CloseTag(); // nothing open: nothing written
   // An element opened with OpenTag is closed on a line of its own even when it is empty, whereas
   // Tag without content writes the short form.
   const std::string expected = "<a>\n   <b>\n      <c>\n      </c>\n   </b>\n   <d>\n   </d>\n</a>\n";
   EXPECT_EQ(Written(f), expected);
   // All closed already: no extra line feed.
   EXPECT_TRUE(xml.Close());
   EXPECT_EQ(f.GetSize(), 0u); // the memory file was closed
}

TEST_F(XmlTest, WithoutNewLinesCloseEndsTheLine)
{
   file::MemoryFile f(1024);
   XmlFile xml(&f);
   xml.SetNewLine(false);
   xml.OpenTag("a");
   xml.Tag("b", "x");
   const std::string before = Written(f);
   EXPECT_EQ(before, "<a><b>x</b>");
   // Line feeds come back behind the next tag, not in front of it, so the closing tag stays on the
   // line.
   xml.SetNewLine(true);
   xml.CloseTag();
   EXPECT_EQ(Written(f), "<a><b>x</b></a>\n");
}

TEST_F(XmlTest, ShortWriteMakesCloseFail)
{
   ShortFile f(10);
   XmlFile xml(&f);
   // With its line feed this tag takes 8 of the 10 bytes, so the write that fails is in the next
   // one. The failure is remembered, and Close reports it.
   xml.OpenTag("track");
   xml.Tag("name", "a long name that does not fit");
   EXPECT_TRUE(xml.HasFailed());
   EXPECT_FALSE(xml.Close());
}

TEST_F(XmlTest, TypedReadingWithDefaults)
{
   std::string text = "<r><y>yes</y><t>True</t><one>1</one><no>no</no><f>F</f><zero>0</zero><m>maybe</m>"
                      "<i> 42x</i><fl>-1.5e2</fl><e/><p><q><s v=\"7\" w=\"\">deep</s></q></p>"
                      "<node k=\"v\"/></r>";
   rapidxml::xml_document<> doc;
   const rapidxml::xml_node<>* r = rapidxml::XmlDocFromString(text, "r", doc);
   ASSERT_NE(r, nullptr);
   // The default is the opposite of the expected value, here and in the next loop, so it cannot
   // pass for a value that was read.
   for (const char* name : {"y", "t", "one"}) {
      EXPECT_TRUE(rapidxml::ParseElemBool(r, name, false)) << name;
   }
   for (const char* name : {"no", "f", "zero"}) {
      EXPECT_FALSE(rapidxml::ParseElemBool(r, name, true)) << name;
   }
   EXPECT_TRUE(rapidxml::ParseElemBool(r, "missing", true));
   EXPECT_TRUE(rapidxml::ParseElemBool(r, "m", true)); // neither letter nor number: the default

   // The leading blank is skipped and reading stops at the x. Without any digits, as in the empty
   // element of the next line, the default is returned.
   EXPECT_EQ(rapidxml::ParseElemInt(r, "i", -1), 42);
   EXPECT_EQ(rapidxml::ParseElemInt(r, "e", -1), -1);
   EXPECT_EQ(rapidxml::ParseElemInt(r, "missing", -1), -1);
   EXPECT_FLOAT_EQ(rapidxml::ParseElemFloat(r, "fl", 0), -150.0f);
   EXPECT_FLOAT_EQ(rapidxml::ParseElemFloat(r, "missing", 2.5f), 2.5f);
   // For text an empty element is a value of its own, whereas for a number it counts as missing.
   EXPECT_STREQ(rapidxml::ParseElemString(r, "e", "dflt"), "");
   EXPECT_STREQ(rapidxml::ParseElemString(r, "missing", "dflt"), "dflt");
   EXPECT_EQ(rapidxml::ParseElemStdString(r, "missing", nullptr), "");

   EXPECT_EQ(rapidxml::ParseElemStdString(r, {"p", "q", "s"}, "d"), "deep");
   // A null name in the path takes the first child, so this goes through q to s.
   EXPECT_EQ(rapidxml::ParseElemStdString(r, {"p", nullptr, nullptr}, "d"), "deep");
   EXPECT_EQ(rapidxml::ParseElemStdString(r, {"p", "x", "s"}, "d"), "d");
   EXPECT_EQ(rapidxml::ParseElemAttr(r, {"p", "q", "s"}, "v", 0), 7);
   EXPECT_EQ(rapidxml::ParseElemAttr(r, {"p", "q", "s"}, "w", 3), 3); // empty value
   EXPECT_EQ(rapidxml::ParseElemAttr(r, "node", "nope", 4), 4);

   const rapidxml::xml_node<>* node = r->first_node("node");
   testing::internal::CaptureStderr();
   EXPECT_STREQ(rapidxml::ParseAttr(node, "x", "dflt", true), "dflt");
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Attribute 'x' was not found in xml node node.\n");
   testing::internal::CaptureStderr();
   // A null name takes the first attribute, k. Nothing is reported although the flag is true,
   // because an attribute was found.
   EXPECT_STREQ(rapidxml::ParseAttr(node, nullptr, "dflt", true), "v");
   EXPECT_EQ(rapidxml::ParseAttr(node, "x", 9, false), 9);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(XmlTest, LoadDocumentSkipsByteOrderMarkAndReportsErrors)
{
   file::MemoryFile memory(4096);
   rapidxml::xml_document<> doc;

   const std::string withMark = PathOf("bom.gpx");
   WriteFile(withMark, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<gpx><wpt lat=\"46.5\"/></gpx>\n");
   const rapidxml::xml_node<>* gpx = rapidxml::LoadDocument(withMark, "gpx", doc, &memory);
   ASSERT_NE(gpx, nullptr);
   EXPECT_FLOAT_EQ(rapidxml::ParseAttr(gpx->first_node("wpt"), "lat", 0.0f, false), 46.5f);
   EXPECT_TRUE(memory.IsClosed());

   testing::internal::CaptureStderr();
   // The file itself is well-formed, but its root is gpx, so the message names the tag and no
   // line.
   EXPECT_EQ(rapidxml::LoadDocument(withMark, "kml", doc, &memory), nullptr);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), withMark + ": XML parse error: tag 'kml' not found.\n");

   const std::string broken = PathOf("broken.xml");
   WriteFile(broken, "<a>\n<b>\n</a");
   testing::internal::CaptureStderr();
   EXPECT_EQ(rapidxml::LoadDocument(broken, "a", doc, &memory), nullptr);
   // A file from outside: its name and the line of the fault.
   EXPECT_EQ(testing::internal::GetCapturedStderr(), broken + ":3: XML parse error: 'expected >' at offset 11\n");
   // A failed load leaves the document empty, not half filled.
   EXPECT_EQ(doc.first_node(), nullptr);

   // Too large for a lent buffer: refused, nothing read past it.
   std::vector<std::uint8_t> small(8);
   file::MemoryFile lent(small.data(), static_cast<std::uint32_t>(small.size()));
   lent.Close();
   testing::internal::CaptureStderr();
   EXPECT_EQ(rapidxml::LoadDocument(withMark, "gpx", doc, &lent), nullptr);
   testing::internal::GetCapturedStderr();

   testing::internal::CaptureStderr();
   EXPECT_EQ(rapidxml::LoadDocument(PathOf("missing.xml"), "a", doc, &memory), nullptr);
   testing::internal::GetCapturedStderr();
}

TEST_F(XmlTest, AbsurdNestingIsRefusedNotAStackOverflow)
{
   std::string deep;
   // RapidXml descends by recursion, one level for each open element, so the depth has to be
   // refused before the parser runs.
   for (int i = 0; i < 200000; ++i) {
      deep += "<a>";
   }
   rapidxml::xml_document<> doc;
   testing::internal::CaptureStderr();
   EXPECT_EQ(rapidxml::XmlDocFromString(deep, "a", doc), nullptr);
   EXPECT_NE(testing::internal::GetCapturedStderr().find("nested deeper"), std::string::npos);

   // Ordinary depth with comments and CDATA holding markup still parses.
   std::string fine = "<!-- <x><x><x> --><a><![CDATA[<y><y>]]><b><c/></b></a>";
   // The opening tags in the comment and in the CDATA section are text and must not add to the
   // depth.
   EXPECT_NE(rapidxml::XmlDocFromString(fine, "a", doc), nullptr);

   // Attribute values and declarations the parser skips may hold markup that
   // looks empty or closing; it must not hide the nesting from the guard.
   for (const char* open : {"<a b=\"/>\">", "<a b='/>'>", "<a b=\"</a></a>\">", "<a><!DOCTYPE d [\"</a>\"]>"}) {
      std::string text;
      for (int i = 0; i < 600; ++i) {
         // Each copy opens one level more, whatever its quoted part looks like, so the text ends
         // 600 levels deep.
         text += open;
      }
      testing::internal::CaptureStderr();
      EXPECT_EQ(rapidxml::XmlDocFromString(text, "a", doc), nullptr) << open;
      EXPECT_NE(testing::internal::GetCapturedStderr().find("nested deeper"), std::string::npos) << open;
   }
   std::string quoted = "<a b=\"/>\"><c d='</a>'/><e/></a>";
   ASSERT_NE(rapidxml::XmlDocFromString(quoted, "a", doc), nullptr);
   // e is found directly under a, so the quoted closing tag in c did not end a early.
   EXPECT_NE(doc.first_node("a")->first_node("e"), nullptr);
}

TEST(XmlLineCounter, CountsOnInOrderAndAgainFromTheStartForAnEarlierPlace)
{
   // Line feeds stand at offsets 1, 3, 4 and 6, so offset 5 lies behind three of them; 8 is the
   // terminating null.
   const char text[] = "a\nb\n\nc\nd";
   rapidxml::LineCounter lines(text);
   // Forward, the same place twice, back to an earlier one, then on again.
   for (const int at : {0, 2, 5, 5, 2, 8, 1}) {
      EXPECT_EQ(lines.At(text + at), rapidxml::LineAt(text, text + at)) << at;
   }
   // 0 stands for no line and is the answer when either the place or the text is null.
   EXPECT_EQ(lines.At(nullptr), 0);
   EXPECT_EQ(rapidxml::LineCounter(nullptr).At(text), 0);
}
