// The mobile-broadband provider database and the APN choice's country list,
// on Debian's own serviceproviders.xml and on small made-up files.

#include "foundation/log/Log.h"
#include "services/network/ApnChoice.h"
#include "services/network/MobileProviderParser.h"
#include "services/tests/support/NetworkFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace providertest {

using mobile::MobileProviderParser;

// Feeds provider XML into a MobileProviderParser, from memory or from disk, then checks what its
// getters, and the country rows built from it, give back. Most tests share the Small text, which
// mixes complete entries with ones the parser must drop. Each test makes its own parser, and a
// parse replaces what that parser held, so several tests fill it first to see a failed load empty
// it. The last two tests need the distribution's database and are skipped where it is not
// installed.
constexpr const char* Debian = "/usr/share/mobile-broadband-provider-info/serviceproviders.xml";

// clang-format off
const QByteArray Small = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE serviceproviders SYSTEM "serviceproviders.2.dtd">
<serviceproviders format="2.0">
<country code="us">
  <name>United States</name>
  <provider><name>Big</name><gsm><apn value="big.net"><plan type="postpaid"/><usage type="internet"/></apn></gsm></provider>
</country>
<country code="zz">
</country>
<country code="de">
  <name>Germany</name>
  <provider primary="true">
    <name>Eins</name>
    <gsm>
      <network-id mcc="262" mnc="01"/>
      <apn value="web.eins.de">
        <plan type="prepaid"/>
        <usage type="internet"/>
        <name>Eins Web</name>
        <username>eins</username>
        <password>geheim</password>
      </apn>
      <apn value="mms.eins.de"><usage type="mms"/></apn>
    </gsm>
  </provider>
  <provider><name>Zwei</name><cdma><sid value="1"/></cdma></provider>
</country>
</serviceproviders>
)";
// clang-format on

TEST(MobileProviders, SmallFile)
{
   MobileProviderParser db;
   ASSERT_TRUE(db.ParseFromText(Small));
   // A country without its name is skipped.
   EXPECT_EQ(db.GetAvailableCountries(), (std::vector<std::string>{"us", "de"}));
   // The file writes the code in lower case, while the lookups use "DE" here and "De" below, so
   // matching must ignore case. The stored code stays "de", as checked further down.
   EXPECT_EQ(db.GetCountryName("DE"), "Germany");
   // A skipped country is not an error: its name comes back as an empty string.
   EXPECT_EQ(db.GetCountryName("zz"), "");
   const auto providers = db.GetProvidersForCountry("De");
   // A provider without access points is no choice.
   ASSERT_EQ(providers.size(), 1u);
   EXPECT_EQ(providers[0].name, "Eins");
   EXPECT_TRUE(providers[0].primary);
   EXPECT_EQ(providers[0].countryCode, "de");
   ASSERT_EQ(providers[0].apns.size(), 2u);
   const mobile::ApnConfiguration& web = providers[0].apns[0];
   EXPECT_EQ(web.apn, "web.eins.de");
   EXPECT_EQ(web.username, "eins");
   EXPECT_EQ(web.password, "geheim");
   // The standard file's plan and usage carry only a type, no text.
   EXPECT_EQ(web.plan, "");
   EXPECT_EQ(web.usage, "");
   EXPECT_EQ(web.GetDisplayName(), "Eins Web");
   EXPECT_EQ(providers[0].apns[1].GetDisplayName(), "mms.eins.de"); // no name: the value
   EXPECT_EQ(network::ChoiceText("Eins", true), QString::fromUtf8("Eins \u2605"));
}

// A parse is all or nothing, so a failure must leave neither the old countries nor those read
// before the error.
TEST(MobileProviders, BrokenFilesLeaveAnEmptyDatabase)
{
   MobileProviderParser db;
   ASSERT_TRUE(db.ParseFromText(Small));
   // The half file breaks off inside Germany, after the United States entry is complete, yet that
   // country must not survive. It also comes first on purpose: only this pass starts with a filled
   // database, the later ones find it already empty.
   for (const QByteArray& bad : {Small.left(Small.size() / 2), QByteArray("<html></html>"), QByteArray(),
                                 QByteArray("<serviceproviders><country code=\"de\"><provider></country>")}) {
      EXPECT_FALSE(db.ParseFromText(bad)) << bad.constData();
      EXPECT_TRUE(db.GetAvailableCountries().empty());
      EXPECT_TRUE(db.IsEmpty());
   }
   EXPECT_FALSE(db.ParseFromFile("/nonexistent/serviceproviders.xml"));
}

// The installer reads in the log which file was taken, or which not.
TEST(MobileProviders, LoadingTellsTheFileAndTheCounts)
{
   // The process id in the name keeps test runs going on at the same time out of each other's
   // folder.
   const QString dir = QDir::temp().filePath(QStringLiteral("providers-%1").arg(QCoreApplication::applicationPid()));
   ASSERT_TRUE(QDir().mkpath(dir));
   const QString good = dir + QStringLiteral("/serviceproviders.xml");
   const QString broken = dir + QStringLiteral("/broken.xml");
   // Forty bytes are just the XML declaration, its line break and one opening bracket, so
   // broken.xml exists and can be read but has no root element. Each QFile closes at the end of
   // its pass, which puts the text on disk before the parser opens it.
   for (const auto& [path, text] : {std::pair{good, Small}, std::pair{broken, Small.left(40)}}) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
   }
   // The debug switch outlives this test, so its old value is kept and put back once the output is
   // captured.
   const bool debug = common::log::IsDebug();
   common::log::SetDebug(true);
   MobileProviderParser db;
   for (const QString& path : {QStringLiteral("/nonexistent/serviceproviders.xml"), broken}) {
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db.ParseFromFile(path));
      const std::string err = testing::internal::GetCapturedStderr();
      // A missing file and an unparsable one give the same message. The line break in the searched
      // text makes the path end the line.
      EXPECT_NE(err.find("Failed to load serviceproviders.xml from: " + path.toStdString() + "\n"), std::string::npos)
         << err;
   }
   testing::internal::CaptureStderr();
   testing::internal::CaptureStdout();
   EXPECT_TRUE(db.ParseFromFile(good));
   // The two streams are joined, so the summary may go to either one, whereas the failure message
   // above must be on stderr.
   const std::string lines = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
   common::log::SetDebug(debug);
   // Small names three countries and three providers, but zz has no name and Zwei no access point.
   // That leaves us and de with Big and Eins, two of each.
   EXPECT_NE(lines.find("Parsed 2 mobile providers from 2 countries in "), std::string::npos) << lines;
   EXPECT_EQ(lines.find("Failed to load"), std::string::npos) << lines;
   QDir(dir).removeRecursively();
}

// Only the word "true" counts, in any case: "yes", a trailing blank or a missing attribute all
// mean false. Provider and access point follow the same rule.
TEST(MobileProviders, PrimaryIsTrueInAnyCase)
{
   struct Case
   {
      const char* attribute; // as written in both the provider and its APN
      bool primary;
   };
   const Case cases[] = {
      {R"( primary="true")", true}, {R"( primary="TRUE")", true},  {R"( primary="True")", true},
      {R"( primary="false")", false}, {R"( primary="yes")", false}, {R"( primary="true ")", false},
      {"", false},
   };
   for (const Case& c : cases) {
      // The attribute is spliced in right after the tag name, which is why each non-empty case
      // starts with a blank.
      const QByteArray text = QByteArray(R"(<serviceproviders><country code="de"><name>Germany</name><provider)")
                            + c.attribute + R"(><name>Eins</name><gsm><apn value="web")" + c.attribute
                            + "/></gsm></provider></country></serviceproviders>";
      MobileProviderParser db;
      ASSERT_TRUE(db.ParseFromText(text)) << text.constData();
      const auto providers = db.GetProvidersForCountry("de");
      ASSERT_EQ(providers.size(), 1u);
      EXPECT_EQ(providers[0].primary, c.primary) << c.attribute;
      ASSERT_EQ(providers[0].apns.size(), 1u);
      EXPECT_EQ(providers[0].apns[0].primary, c.primary) << c.attribute;
   }
}

// The file is read whole on the GUI thread: a huge file, a device or a
// pipe under its name is refused before a byte is read, and the database
// is left empty.
TEST(MobileProviders, FilesFarLargerThanTheDatabaseOrNotRegularAreRefused)
{
   networktest::FakeBoard board;
   const QString folder = board.Root() + "/etc";
   // Writing takes a path relative to the board's root, while the parser below gets the full path
   // through folder.
   const auto write = [&](const QString& name, const QByteArray& text) { board.WriteFile("/etc/" + name, text); };
   // 4 MiB, or 4194304 bytes, is still accepted; one byte more is not. Blanks after the root
   // element are legal XML, so padding changes the size and not the content.
   constexpr qint64 limit = 4 * 1024 * 1024;
   // The largest file taken: the small database padded with blanks.
   write("at-limit.xml", Small + QByteArray(static_cast<int>(limit - Small.size()), ' '));
   write("above-limit.xml", Small + QByteArray(static_cast<int>(limit + 1 - Small.size()), ' '));
   {
      // A gigabyte file that costs no disk: only its size is looked at.
      QFile huge(folder + "/huge.xml");
      ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_TRUE(huge.resize(qint64(1) << 30));
   }
   // Opening a pipe for reading normally waits for a writer, and there is none here, so a parser
   // that opened it could hang the test.
   ASSERT_EQ(::mkfifo((folder + "/pipe.xml").toLocal8Bit().constData(), 0600), 0);
   // A device reports a size of zero and would pass a size limit, yet reading it never ends. The
   // file's kind has to be checked as well.
   ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero.xml"));
   // A link is judged by its target: this one leads to a regular file and is read, the one to the
   // device is refused.
   ASSERT_TRUE(QFile::link(folder + "/at-limit.xml", folder + "/link.xml"));

   struct Case
   {
      const char* name;
      bool read;
   };
   for (const Case& c : {Case{"at-limit.xml", true}, Case{"link.xml", true}, Case{"above-limit.xml", false},
                         Case{"huge.xml", false}, Case{"pipe.xml", false}, Case{"zero.xml", false}}) {
      MobileProviderParser db;
      // Filled beforehand, so that zero countries after a refusal proves the old content was
      // dropped.
      ASSERT_TRUE(db.ParseFromText(Small));
      EXPECT_EQ(db.ParseFromFile(folder + "/" + c.name), c.read) << c.name;
      EXPECT_EQ(db.GetAvailableCountries().size(), c.read ? 2u : 0u) << c.name;
   }
}

TEST(MobileProviders, CountryRowsPutTheUsualCountriesFirst)
{
   MobileProviderParser db;
   ASSERT_TRUE(db.ParseFromText(Small));
   // One usual country, the separator and one other make three rows. The separator is told apart
   // by its empty code.
   auto rows = network::CountryRows(db);
   ASSERT_EQ(rows.size(), 3u);
   EXPECT_EQ(rows[0].text, "Germany (DE)");
   EXPECT_EQ(rows[0].code, "de");
   EXPECT_EQ(rows[1].text, "----------");
   EXPECT_TRUE(rows[1].code.isEmpty());
   EXPECT_EQ(rows[2].text, "United States (US)");
   // None of the usual countries: no separator.
   QByteArray onlyUs = Small;
   // Only the code changes, so xx is still named Germany. It nevertheless comes after us below,
   // which shows that the rows are not sorted by name.
   onlyUs.replace("code=\"de\"", "code=\"xx\"");
   ASSERT_TRUE(db.ParseFromText(onlyUs));
   rows = network::CountryRows(db);
   ASSERT_EQ(rows.size(), 2u);
   EXPECT_EQ(rows[0].code, "us");
   EXPECT_EQ(rows[1].code, "xx");
}

// What the parser reads of Debian's file equals what Python's own XML
// reader counts there (the counts change between releases).
TEST(MobileProviders, DebianDatabaseCountsMatchPython)
{
   if (!QFileInfo::exists(Debian)) {
      GTEST_SKIP() << "mobile-broadband-provider-info is not installed";
   }
   QProcess python;
   // The script applies the parser's own rules: a country needs a code and a name, a provider a
   // name and at least one gsm access point with a value. A repeated country code is counted once,
   // but its providers are all added. The arguments go straight to python3 without a shell, so the
   // quotes need no escaping.
   python.start("python3", {"-c", "import sys, xml.etree.ElementTree as E\n"
                                  "r = E.parse(sys.argv[1]).getroot()\n"
                                  "t = lambda e, n: (e.find(n).text or '') if e.find(n) is not None else ''\n"
                                  "codes, providers, apns, plans = [], 0, 0, 0\n"
                                  "for c in r.findall('country'):\n"
                                  "  if not c.get('code') or not t(c, 'name'): continue\n"
                                  "  codes += [c.get('code')] if c.get('code') not in codes else []\n"
                                  "  for p in c.findall('provider'):\n"
                                  "    a = [a for g in p.findall('gsm') for a in g.findall('apn') if a.get('value')]\n"
                                  "    if t(p, 'name') and a:\n"
                                  "      providers += 1; apns += len(a)\n"
                                  "      plans += sum(1 for x in a if t(x, 'plan').strip())\n"
                                  "print(len(codes), providers, apns, plans)\n",
                            Debian});
   ASSERT_TRUE(python.waitForFinished(60000));
   const QStringList counts = QString::fromUtf8(python.readAllStandardOutput()).split(' ');
   // A failed script prints nothing, and splitting an empty string gives one item instead of four,
   // so its error text is shown here.
   ASSERT_EQ(counts.size(), 4) << python.readAllStandardError().toStdString();

   MobileProviderParser db;
   ASSERT_TRUE(db.ParseFromFile(Debian));
   std::size_t providers = 0;
   std::size_t apns = 0;
   for (const std::string& code : db.GetAvailableCountries()) {
      for (const auto& p : db.GetProvidersForCountry(code)) {
         ++providers;
         apns += p.apns.size();
         for (const auto& apn : p.apns) {
            EXPECT_TRUE(apn.plan.empty()) << p.name;
         }
      }
   }
   EXPECT_EQ(db.GetAvailableCountries().size(), counts[0].toULongLong());
   EXPECT_EQ(providers, counts[1].toULongLong());
   EXPECT_EQ(apns, counts[2].toULongLong());
   // No plan in the file has text, so the empty plans seen above are what the file says and not
   // something the parser lost. The last number still carries print's line break, hence the trim.
   EXPECT_EQ(counts[3].trimmed(), "0");
   EXPECT_EQ(db.GetProvidersForCountry("CH").size(), db.GetProvidersForCountry("ch").size());
   // Without this, two empty results would also pass the comparison of upper and lower case.
   EXPECT_FALSE(db.GetProvidersForCountry("CH").empty());
}

// Debian's database as the board ships it.
TEST(MobileProviders, DebianDatabase)
{
   if (!QFileInfo::exists(Debian)) {
      GTEST_SKIP() << "mobile-broadband-provider-info is not installed";
   }
   MobileProviderParser db;
   ASSERT_TRUE(db.ParseFromFile(Debian));
   // The bounds are loose because the package's content changes between releases.
   EXPECT_GT(db.GetAvailableCountries().size(), 100u);
   EXPECT_EQ(db.GetCountryName("de"), "Germany");
   const auto providers = db.GetProvidersForCountry("de");
   ASSERT_FALSE(providers.empty());
   std::size_t apns = 0;
   for (const auto& p : providers) {
      apns += p.apns.size();
      for (const auto& apn : p.apns) {
         EXPECT_FALSE(apn.apn.empty()) << p.name;
         EXPECT_FALSE(apn.name.empty()) << p.name;
      }
   }
   EXPECT_GT(apns, 5u);
   const auto rows = network::CountryRows(db);
   EXPECT_EQ(rows.front().text, "Austria (AT)");
   // However many countries follow, there is exactly one separator row.
   EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.code.isEmpty(); }), 1);

   // The search: /etc below the root first, then the system's package.
   networktest::FakeBoard board;
   board.WriteFile("/etc/serviceproviders.xml", Small);
   ASSERT_TRUE(network::LoadProviders(db));
   // Two countries instead of over a hundred show that the file in /etc was taken and replaced the
   // loaded database, without being merged into it.
   EXPECT_EQ(db.GetAvailableCountries().size(), 2u);
   // A file that is present but unparsable does not end the search: the system's package is loaded
   // instead, and the call still succeeds.
   board.WriteFile("/etc/serviceproviders.xml", "broken");
   ASSERT_TRUE(network::LoadProviders(db));
   EXPECT_GT(db.GetAvailableCountries().size(), 100u);
}

} // namespace providertest
