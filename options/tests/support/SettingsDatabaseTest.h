#pragma once

// A fixture for the tests that load and save through the settings
// database: a fresh folder of the test's own and a database "Tarvo.sqlite"
// opened in it, its opening lines kept off the test's output.

#include "options/database/Database.h"
#include "options/tests/support/StoredForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace testsupport {

class SettingsDatabaseTest : public testing::Test
{
protected:
   // The topic names the folder below test-tmp that holds the tests' folders.
   explicit SettingsDatabaseTest(std::string topic) : m_topic(std::move(topic)) {}

   void SetUp() override
   {
      dir = TestDir(m_topic);
      testing::internal::CaptureStdout();
      db = std::make_unique<vazu::database::Database>(dir / "Tarvo.sqlite");
      testing::internal::GetCapturedStdout();
   }

   std::filesystem::path dir;
   std::unique_ptr<vazu::database::Database> db;

private:
   std::string m_topic;
};

} // namespace testsupport
