#pragma once

#include "online/Download.h"
#include "services/partition/Filesystem.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace option {
class Maps;
}

namespace dialog::maps {

// The map types of the maps and databases dialogs.
enum class Type : int
{
   Vector = 0,
   Raster = 1,
   Approach = 2,
   Database = 3,
};

// What the maps dialogs reach of the program: folders, partitions, the
// installer, the network and the pilot's messages. The program fills it from
// the application; tests give their own.
struct Host
{
   core::Filesystem* filesystem = nullptr;
   // The folders: the map root, "Info/", "Raster/", "Approach/", the data
   // partition's root and the temporary folder.
   std::filesystem::path mapRoot;
   std::filesystem::path info;
   std::filesystem::path raster;
   std::filesystem::path approach;
   std::filesystem::path database;
   std::filesystem::path temporary;
   core::Filesystem::Type mapPartition = core::Filesystem::Type::Maps;
   // The map server, ending in "/": its file list is "List" below it, each
   // file its folder path and name below it.
   static constexpr const char* DefaultServerUrl = "https://maps.tarvo.example/";
   QString serverUrl = QString::fromLatin1(DefaultServerUrl);
   option::Maps* disabled = nullptr;

   std::function<void(const std::string& text, unsigned displayMs, unsigned suppressMs)> post;
   std::function<bool()> networkAvailable;
   // How downloads reach the server; the application's network when empty.
   core::download::Download::Request request;
   // A bundle downloaded is installed with download set.
   std::function<void(const QString& path, QWidget* parent, bool downloaded)> installZuk;
   std::function<bool(const QString& path)> installApproach;
   std::function<bool()> formatMaps;
   std::function<void()> saveOptions;
   std::function<void()> repaintMap;

   void Post(const std::string& text, unsigned displayMs, unsigned suppressMs) const
   {
      if (post) {
         post(text, displayMs, suppressMs);
      }
   }
};

} // namespace dialog::maps
