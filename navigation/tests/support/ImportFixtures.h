#pragma once

// Fixture files for the import tests: written into the test's own folder,
// checked with xmllint where they are meant to be well-formed XML.

#include "foundation/tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace importtest {

inline std::string WriteFixture(const std::filesystem::path& folder, const std::string& name, const std::string& text)
{
   const std::filesystem::path path = folder / name;
   std::ofstream(path, std::ios::binary) << text;
   return path.string();
}

// xmllint, the reference parser, accepts the file.
inline void ExpectWellFormed(const std::string& path)
{
   const auto out = peer::Run("xmllint", {"--noout", QString::fromStdString(path)}, {});
   EXPECT_TRUE(out.has_value()) << path << " is not well-formed for xmllint";
}

// The committed fixtures (some written by gpsbabel, none by us).
inline std::filesystem::path DataFolder()
{
   return std::filesystem::path(TARVO_SOURCE_DIR) / "navigation" / "tests" / "data";
}

} // namespace importtest
