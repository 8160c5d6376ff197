#include "services/report/ProductionReport.h"

#include "foundation/log/Log.h"
#include "foundation/system/ChildProcess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace report {

namespace {

constexpr int ToolTimeoutMs = 10000;

std::string Trimmed(const QByteArray& bytes)
{
   return bytes.trimmed().toStdString();
}

} // namespace

int ScreenCode(int width, int height) noexcept
{
   if (width == 1024 && height == 600) {
      return 0;
   }
   if (width == 600 && height == 1024) {
      return 1;
   }
   if (width == 800 && height == 600) {
      return 2;
   }
   return width == 1280 && height == 800 ? 3 : 4;
}

std::string GeScreentText(int screenCode, int width, int height)
{
   const char* word = "";
   switch (screenCode) {
   case 0:
   case 1: word = "7inch"; break;
   case 2: word = "8inch"; break;
   case 3:
   case 4: word = "10inch"; break;
   default: break;
   }
   return std::string(word) + " (" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

void AddFileList(Report& report, const std::string& key, const std::filesystem::path& folder,
                 const std::string& extension)
{
   std::error_code ec;
   std::vector<std::string> names;
   for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (it->is_regular_file(ec) && name.size() > extension.size()
          && name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
         names.push_back(name);
      }
   }
   std::sort(names.begin(), names.end());
   for (const std::string& name : names) {
      report.emplace(key, name.substr(0, name.rfind('.')));
   }
}

Report MakeReport(const Inputs& inputs)
{
   Report report;
   report.emplace(ROLE, inputs.slave ? "Slave" : "Master");
   QFile logo(QString::fromStdString(inputs.logoFile.string()));
   if (logo.open(QIODevice::ReadOnly)) {
      report.emplace(LOGO, QCryptographicHash::hash(logo.readAll(), QCryptographicHash::Md5).toHex().toStdString());
   } else {
      report.emplace(LOGO, "No logo");
   }
   // Portrait is the screen taller than it is wide.
   report.emplace(ORIENT, inputs.screenCode == 1 ? "Portrait" : "Landscape");
   report.emplace(SIZE, GeScreentText(inputs.screenCode, inputs.width, inputs.height));
   QFile version(QString::fromStdString(inputs.versionFile.string()));
   report.emplace(ZUK, version.open(QIODevice::ReadOnly) ? Trimmed(version.readAll()) : std::string());
   report.emplace(TIME, std::to_string(inputs.timeZoneSeconds));
   AddFileList(report, "basemap", inputs.infoFolder, ".info");
   AddFileList(report, "raster", inputs.rasterFolder, ".ra");
   AddFileList(report, "approach", inputs.approachFolder, ".nam");
   return report;
}

bool WriteReport(const Report& report, const std::filesystem::path& file)
{
   TARVO_DEBUG(services, "Reporter Dump");
   std::ofstream out(file, std::ios::binary | std::ios::trunc);
   for (const auto& [key, value] : report) {
      out << key << '=' << value << '\n';
   }
   out.close();
   if (!out) {
      TARVO_WARN(services, "Report {} could not be written", file.string());
      return false;
   }
   return true;
}

bool PrepareFolder(const std::filesystem::path& folder)
{
   std::error_code ec;
   std::filesystem::remove_all(folder, ec);
   if (ec) {
      TARVO_WARN(services, "Report folder {} could not be emptied: {}", folder.string(), ec.message());
      return false;
   }
   std::filesystem::create_directories(folder, ec);
   if (ec) {
      TARVO_WARN(services, "Report folder {} could not be made: {}", folder.string(), ec.message());
      return false;
   }
   return true;
}

QByteArray PackFolder(const std::filesystem::path& folder)
{
   common::ChildProcess tar;
   common::ChildProcess gzip;
   tar.setStandardOutputProcess(&gzip);
   const QString parent = QString::fromStdString(folder.parent_path().string());
   const QString name = QString::fromStdString(folder.filename().string()) + '/';
   gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
   tar.start(QStringLiteral("tar"), {QStringLiteral("-C"), parent, QStringLiteral("-cf"), QStringLiteral("-"), name});
   const bool tarDone = tar.waitForFinished(ToolTimeoutMs);
   const bool gzipDone = gzip.waitForFinished(ToolTimeoutMs);
   if (!tarDone || !gzipDone || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0
       || gzip.exitCode() != 0) {
      TARVO_WARN(services, "Report archive failed: {}", tar.readAllStandardError().toStdString());
      tar.kill();
      gzip.kill();
      return {};
   }
   return gzip.readAllStandardOutput();
}

} // namespace report
