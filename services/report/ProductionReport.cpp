/*
 * Collects facts about the display in a sorted multimap, writes them out as text and packs a
 * folder into a compressed archive held in memory. Unreadable inputs become a fallback value in
 * the report, while the steps that write, empty or pack log their failure and answer false or an
 * empty array. The functions share no state, but PrepareFolder deletes what the folder holds, so
 * it has to run before anything meant for the archive is put there.
 */
#include "services/report/ProductionReport.h"

#include "foundation/log/Log.h"
#include "foundation/system/ChildProcess.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace report {

namespace {

// The longest one wait for a tool lasts before the other is looked at.
constexpr qint64 ReadPeriodMs = 20;
// How much of what a failed tool said goes into the log: its end, which
// tells why it stopped (a tool may write megabytes before it).
constexpr qsizetype SaidKeptBytes = 2000;

// Why the tool failed (how it ended and what it said); empty when it ended
// well. One still running is killed.
std::string Failure(const char* tool, QProcess& process, int limitMs)
{
   std::string why;
   // Asked first, because a running process has no exit status yet. The wait after the kill lets
   // the process end before its error output is read below.
   if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(1000);
      why = fmt::format("{} did not end within {:g} s", tool, limitMs / 1000.0);
   } else if (process.error() == QProcess::FailedToStart) {
      // A tool that never started has no exit status of its own either, so this comes before the
      // two exit tests.
      why = fmt::format("{} could not be started ({})", tool, process.errorString().toStdString());
   } else if (process.exitStatus() != QProcess::NormalExit) {
      why = fmt::format("{} crashed", tool);
   } else if (process.exitCode() != 0) {
      why = fmt::format("{} exited with code {}", tool, process.exitCode());
   } else {
      return {};
   }
   QByteArray bytes = process.readAllStandardError().trimmed();
   const bool cut = bytes.size() > SaidKeptBytes;
   if (cut) {
      bytes = bytes.right(SaidKeptBytes);
   }
   const QString said = (cut ? QStringLiteral("...") : QString()) + QString::fromLocal8Bit(bytes).trimmed();
   if (!said.isEmpty()) {
      // Lines are joined with "; " so that the reason stays on one line of the log.
      why += " (" + said.split('\n').join(QStringLiteral("; ")).toStdString() + ")";
   }
   return why;
}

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
   // Code 2 with 800 and 600 gives "8inch (800x600)"; a code outside 0 to 4 leaves the word empty
   // and the text starts with the space.
   return std::string(word) + " (" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

void AddFileList(Report& report, const std::string& key, const std::filesystem::path& folder,
                 const std::string& extension)
{
   std::error_code ec;
   std::vector<std::string> names;
   // The error code overloads keep a missing folder from throwing: the loop is not entered and no
   // entry is added.
   for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // The name must be longer than the extension, so a file called just ".info" is not listed.
      if (it->is_regular_file(ec) && name.size() > extension.size()
          && name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
         names.push_back(name);
      }
   }
   // A directory is read in no particular order. Equal keys stay in the order of insertion, so
   // sorting here fixes the order of the lines in the report.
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
      // The logo is identified by the MD5 of its bytes in hex, so two displays with the same image
      // file report the same value.
      report.emplace(LOGO, QCryptographicHash::hash(logo.readAll(), QCryptographicHash::Md5).toHex().toStdString());
   } else {
      report.emplace(LOGO, "No logo");
   }
   // Portrait is the screen taller than it is wide.
   report.emplace(ORIENT, inputs.screenCode == 1 ? "Portrait" : "Landscape");
   report.emplace(SIZE, GeScreentText(inputs.screenCode, inputs.width, inputs.height));
   QFile version(QString::fromStdString(inputs.versionFile.string()));
   // Without a version file the entry is still added, with nothing after the "=".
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
   // Closing flushes the buffer, so a full disk shows up in the test below. A failed open has set
   // the stream's error state too and ends in the same branch.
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
   // A folder that does not exist is no error here; it simply removes nothing.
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

QByteArray PackFolder(const std::filesystem::path& folder, int limitMs)
{
   common::ChildProcess tar;
   common::ChildProcess gzip;
   // The two processes have to be joined before either is started.
   tar.setStandardOutputProcess(&gzip);
   const QString parent = QString::fromStdString(folder.parent_path().string());
   // Together with -C this stores members as "Backup/..." without the path above. The folder must
   // be passed without a trailing slash, as filename() would then be empty.
   const QString name = QString::fromStdString(folder.filename().string()) + '/';
   gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
   tar.start(QStringLiteral("tar"), {QStringLiteral("-C"), parent, QStringLiteral("-cf"), QStringLiteral("-"), name});
   // Both are waited for together and gzip's output taken as it comes: left
   // in its pipe, a full pipe stops gzip, and tar behind it.
   const QDeadlineTimer deadline(limitMs);
   QByteArray archive;
   const auto running = [](const QProcess& process) { return process.state() != QProcess::NotRunning; };
   while ((running(tar) || running(gzip)) && !deadline.hasExpired()) {
      const int period = static_cast<int>(std::min<qint64>(ReadPeriodMs, deadline.remainingTime()));
      if (running(gzip)) {
         gzip.waitForFinished(period);
      }
      archive += gzip.readAllStandardOutput();
      if (running(tar)) {
         // While gzip runs, its wait has already used up the period and tar is only polled. Once
         // gzip has ended, tar gets the wait, so the loop does not spin.
         tar.waitForFinished(running(gzip) ? 0 : period);
      }
   }
   // tar first: killed, it lets gzip end.
   std::string why = Failure("tar", tar, limitMs);
   const std::string gzipWhy = Failure("gzip", gzip, limitMs);
   why += why.empty() || gzipWhy.empty() ? gzipWhy : "; " + gzipWhy;
   // One failed tool is enough to discard the archive, since what was read so far may be cut
   // short.
   if (!why.empty()) {
      TARVO_WARN(services, "Report archive failed: {}", why);
      return {};
   }
   // Output that arrived after the last read in the loop is still buffered and belongs to the end
   // of the archive.
   return archive + gzip.readAllStandardOutput();
}

} // namespace report
