#pragma once

#include <QByteArray>

#include <filesystem>
#include <map>
#include <string>

// The production report: how the display is built and set up, one
// "key=value" line per entry in key order, packed with the settings backup
// as a gzip-compressed tar archive of the folder "Backup/".
namespace report {

inline constexpr const char* ROLE = "role";
inline constexpr const char* LOGO = "logo";
inline constexpr const char* ORIENT = "orient";
inline constexpr const char* SIZE = "size";
inline constexpr const char* ZUK = "zuk";
inline constexpr const char* TIME = "time";

// Values under one key keep the order they were added in.
using Report = std::multimap<std::string, std::string>;

// What the report tells, gathered by the application.
struct Inputs
{
   bool slave = false;
   std::filesystem::path logoFile;    // "/rw/Logo.img"
   std::filesystem::path versionFile; // "/etc/zuk_version"
   int screenCode = 0;                // the panel framework's screen code
   int width = 0;                     // the primary screen, pixels
   int height = 0;
   int timeZoneSeconds = 0;
   std::filesystem::path infoFolder;
   std::filesystem::path rasterFolder;
   std::filesystem::path approachFolder;
};

// The panel framework's screen code of a screen size: 0 1024 x 600, 1 600 x
// 1024, 2 800 x 600, 3 1280 x 800, 4 any other.
int ScreenCode(int width, int height) noexcept;

// The size word of the screen code and the pixel size: "7inch (1024x600)".
std::string GeScreentText(int screenCode, int width, int height);

// One entry per file of the folder whose name ends in the extension
// (".info"), sorted by name, each the name before its last point.
void AddFileList(Report& report, const std::string& key, const std::filesystem::path& folder,
                 const std::string& extension);

Report MakeReport(const Inputs& inputs);

// Writes every entry as "key=value\n"; false when the file cannot be written.
bool WriteReport(const Report& report, const std::filesystem::path& file);

// Makes the folder empty (creating it when missing): a report never ships
// what an earlier one left there. False when that failed.
bool PrepareFolder(const std::filesystem::path& folder);

// The tar archive of the folder's last component below its parent,
// gzip-compressed, in memory (tar piped into gzip, no shell); empty, with
// the reason logged (the tool, how it ended, what it said), when the tools
// failed or did not end within limitMs.
QByteArray PackFolder(const std::filesystem::path& folder, int limitMs = 10000);

} // namespace report
