#pragma once

#include <filesystem>
#include <string_view>

namespace file {

// Where the settings are copied or unpacked for a while (a backup, a
// restore, the production report; they hold the service password):
// "<temporary>/settings-XXXXXX", its owner's alone, removed with all it holds
// when the object goes, whatever the outcome. The start-up clean-up removes
// the ones a killed program left by their prefix.
class StagingFolder
{
public:
   explicit StagingFolder(const std::filesystem::path& temporary);
   ~StagingFolder();
   StagingFolder(const StagingFolder&) = delete;
   StagingFolder& operator=(const StagingFolder&) = delete;

   // False when the folder could not be made.
   explicit operator bool() const noexcept { return !m_folder.empty(); }
   const std::filesystem::path& Get() const noexcept { return m_folder; }

   static constexpr std::string_view Prefix = "settings-";

private:
   std::filesystem::path m_folder;
};

} // namespace file
