#include "app/PasswordService.h"
#include "options/OptionTarvoMisc.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using core::PasswordService;

constexpr std::int64_t Minute = 60 * 1000;
constexpr std::int64_t Hour = 60 * Minute;

// The service on a test master entry (few iterations) with a fake clock and
// a scripted dialog.
class PasswordServiceTest : public ::testing::Test
{
protected:
   PasswordServiceTest() : service(MakeMaster())
   {
      service.SetHooks(PasswordService::Hooks{[this] { return &misc; }, [this] { ++saves; },
                                              [this]() -> std::optional<QString> {
                                                 ++prompts;
                                                 if (answers.empty()) {
                                                    return std::nullopt;
                                                 }
                                                 auto a = answers.front();
                                                 answers.erase(answers.begin());
                                                 return a;
                                              },
                                              [this] { return now; }});
   }

   static PasswordService::MasterKey MakeMaster()
   {
      const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
      return {salt, 10, PasswordService::Derive("TESTMAST", salt, 10)};
   }

   option::TarvoMisc misc;
   PasswordService service;
   std::vector<std::optional<QString>> answers;
   std::int64_t now = 5 * Hour;
   int prompts = 0;
   int saves = 0;
};

TEST(PasswordDerivation, IsPbkdf2HmacSha256)
{
   // The published PBKDF2-HMAC-SHA256 test vector (RFC 7914, section 11).
   EXPECT_EQ(PasswordService::Derive("passwd", "salt", 1, 64).toHex(),
             QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef"
                        "317c71b845b1e30bd509112041d3a19783"));
   const auto key = PasswordService::DefaultMasterKey();
   EXPECT_EQ(key.salt.size(), 16);
   EXPECT_EQ(key.hash.size(), 32);
   EXPECT_GE(key.iterations, 10000);
}

TEST_F(PasswordServiceTest, NoPasswordSetGrantsWithoutADialog)
{
   EXPECT_TRUE(service.CanContinue());
   EXPECT_EQ(prompts, 0);
}

TEST_F(PasswordServiceTest, WrongOrLowerCaseOrCancelledIsRefused)
{
   misc.SetServicePassword("ABC123");
   for (const std::optional<QString>& entry :
        {std::optional<QString>("abc123"), std::optional<QString>("ABC12"), std::optional<QString>("ABC1234"),
         std::optional<QString>(""), std::optional<QString>("testmast"), std::optional<QString>()}) {
      answers = {entry};
      EXPECT_FALSE(service.CanContinue()) << (entry ? entry->toStdString() : "cancelled");
   }
   EXPECT_EQ(prompts, 6);
   EXPECT_TRUE(misc.HasServicePassword());
   EXPECT_EQ(saves, 0);
}

TEST_F(PasswordServiceTest, CorrectEntryIsRememberedForTheGrantPeriodOnly)
{
   misc.SetServicePassword("ABC123");
   answers = {QString("ABC123")};
   EXPECT_TRUE(service.CanContinue());
   now += 10 * Minute;
   EXPECT_TRUE(service.CanContinue());
   EXPECT_EQ(prompts, 1);

   // 18.5 hours after the entry (past the 65535 s) the dialog comes again.
   now += 18 * Hour + 20 * Minute;
   answers = {QString("WRONG")};
   EXPECT_FALSE(service.CanContinue());
   EXPECT_EQ(prompts, 2);
   // And the lapsed grant stays lapsed.
   answers = {};
   EXPECT_FALSE(service.CanContinue());
}

TEST_F(PasswordServiceTest, AClockGoingBackIsNoGrant)
{
   misc.SetServicePassword("ABC123");
   answers = {QString("ABC123")};
   EXPECT_TRUE(service.CanContinue());
   // A difference below zero (what the time of day gives the next morning)
   // is not inside the grant.
   now -= 1;
   answers = {};
   EXPECT_FALSE(service.CanContinue());
   EXPECT_EQ(prompts, 2);
}

TEST_F(PasswordServiceTest, MasterEntryRemovesTheLockAndSaves)
{
   misc.SetServicePassword("ABC123");
   misc.SetDirty(false);
   answers = {QString("TESTMAST")};
   EXPECT_TRUE(service.CanContinue());
   EXPECT_FALSE(misc.HasServicePassword());
   EXPECT_TRUE(misc.IsDirty());
   EXPECT_EQ(saves, 1);
   EXPECT_FALSE(service.IsGranted()); // no grant needed from now on
   EXPECT_TRUE(service.CanContinue());
   EXPECT_EQ(prompts, 1);
}

TEST_F(PasswordServiceTest, BuiltInMasterKeyDoesNotOpenForPlainGuesses)
{
   PasswordService builtIn;
   int asked = 0;
   builtIn.SetHooks(PasswordService::Hooks{[this] { return &misc; },
                                           [] {},
                                           [&asked]() -> std::optional<QString> {
                                              ++asked;
                                              return QString("AAAAAAAA");
                                           },
                                           {}});
   misc.SetServicePassword("ABC123");
   EXPECT_FALSE(builtIn.CanContinue());
   EXPECT_EQ(asked, 1);
   EXPECT_TRUE(misc.HasServicePassword());
}

} // namespace

// The system actions open with the password when one is set, and only with
// the master entry while none is: an empty password opens nothing.
TEST_F(PasswordServiceTest, EntryForSystemActions)
{
   struct Case
   {
      const char* password;
      const char* typed;
      bool opens;
   };
   for (const Case& c : {Case{"", "", false}, Case{"", "ABC123", false}, Case{"", "TESTMAST", true},
                         Case{"ABC123", "ABC123", true}, Case{"ABC123", "TESTMAST", false},
                         Case{"ABC123", "", false}}) {
      misc.SetServicePassword(c.password);
      EXPECT_EQ(service.CheckEntry(QString(c.typed)), c.opens) << c.password << " / " << c.typed;
   }
   EXPECT_EQ(prompts, 0);
}
