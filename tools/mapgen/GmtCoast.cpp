/*
 * Gets one kind of map line by running GMT as a child process and parsing what it prints. RunCoast
 * checks the request before it starts anything, builds the command with CoastArguments and passes
 * the output to ReadCoastText, which leaves the parsing to ParseSegments. Failures are returned as
 * text in the result's error, and an empty error means success.
 */
#include "tools/mapgen/GmtCoast.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <string_view>

namespace mapgen {

namespace {

// A dump of a few degrees takes well under a second; a stuck program is
// an error, not a wait for ever.
constexpr int GmtTimeoutMs = 300000;

// Fixed notation, so a tiny value never appears with an exponent. Six decimals are about 0.11 m at
// the equator.
std::string FormatDegrees(double v)
{
   char text[32];
   std::snprintf(text, sizeof text, "%.6f", v);
   return text;
}

// The first lines of GMT's complaint, for the error message.
std::string FirstGmtLines(const QByteArray& bytes)
{
   QString text = QString::fromLocal8Bit(bytes).trimmed();
   const QStringList lines = text.split(QLatin1Char('\n'));
   return lines.mid(0, 3).join(QStringLiteral(" / ")).toStdString();
}

} // namespace

bool GeoBox::IsValid() const noexcept
{
   // A NaN in any field fails its comparison, so such a box is invalid too.
   return west >= -180 && east <= 180 && west < east && south >= -90 && north <= 90 && south < north;
}

bool GeoBox::Intersects(const GeoBox& other) const noexcept
{
   // Edges count: boxes of 0 to 10 and 10 to 20 degrees intersect, so a line on the border of two
   // tiles is offered to both.
   return west <= other.east && other.west <= east && south <= other.north && other.south <= north;
}

const char* GetFeatureName(Feature feature) noexcept
{
   switch (feature) {
   case Feature::Shores: return "shorelines";
   case Feature::Borders: return "borders";
   case Feature::Rivers: return "rivers";
   }
   return "?";
}

std::vector<std::string> CoastArguments(const CoastRequest& request, Feature feature)
{
   const GeoBox& b = request.box;
   // The order is west, east, south, north, unlike the fields of GeoBox. West 5, south 45, east
   // 10, north 48 gives "-R5.000000/10.000000/45.000000/48.000000".
   std::vector<std::string> args{"coast",
                                 "-R" + FormatDegrees(b.west) + "/" + FormatDegrees(b.east) + "/"
                                    + FormatDegrees(b.south) + "/" + FormatDegrees(b.north),
                                 std::string("-D") + request.resolution};
   switch (feature) {
   case Feature::Shores: args.emplace_back("-W"); break;
   case Feature::Borders: args.emplace_back("-N1"); break;
   case Feature::Rivers: args.emplace_back("-Ia"); break;
   }
   args.emplace_back("-M");
   return args;
}

CoastResult ReadCoastText(const std::string& text, Feature feature)
{
   CoastResult result;
   result.text = ParseSegments(text);
   // Segments read before the broken line stay in the result, so callers must ask Ok() before
   // using them.
   if (!result.text.Ok()) {
      result.error = std::string("GMT's ") + GetFeatureName(feature) + " output is broken at " + result.text.error;
   }
   return result;
}

CoastResult RunCoast(const CoastRequest& request, Feature feature)
{
   CoastResult result;
   if (!request.box.IsValid()) {
      result.error = "the area must lie within -180..180 and -90..90 degrees, west before east";
      return result;
   }
   static constexpr const char* Resolutions = "clihf";
   if (std::string_view(Resolutions).find(request.resolution) == std::string_view::npos) {
      result.error = std::string("unknown GSHHG resolution '") + request.resolution + "' (c, l, i, h or f)";
      return result;
   }
   // Declared before the process, so the folder is removed only after the process object is gone.
   QTemporaryDir scratch;
   if (!scratch.isValid()) {
      result.error = "cannot make a scratch folder for GMT";
      return result;
   }
   QStringList args;
   for (const std::string& a : CoastArguments(request, feature)) {
      args << QString::fromStdString(a);
   }
   QProcess gmt;
   gmt.setWorkingDirectory(scratch.path());
   QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
   env.insert(QStringLiteral("GMT_TMPDIR"), scratch.path());
   env.insert(QStringLiteral("GMT_USERDIR"), scratch.path());
   gmt.setProcessEnvironment(env);
   // Program and arguments are passed separately without a shell, so no quoting is needed.
   gmt.start(QString::fromStdString(request.program), args);
   if (!gmt.waitForStarted()) {
      result.error = "cannot start '" + request.program
                   + "' (Debian packages gmt and gmt-gshhg-low): " + gmt.errorString().toStdString();
      return result;
   }
   // Output is collected while waiting, so a large dump cannot block on a full pipe. After a kill,
   // the second wait lets the process end before its object is destroyed.
   if (!gmt.waitForFinished(GmtTimeoutMs)) {
      gmt.kill();
      gmt.waitForFinished();
      result.error = "'" + request.program + " coast' did not finish";
      return result;
   }
   const QByteArray errors = gmt.readAllStandardError();
   // The exit code means something only after a normal exit, so a crash is tested for separately.
   if (gmt.exitStatus() != QProcess::NormalExit || gmt.exitCode() != 0) {
      result.error = "'" + request.program + " coast' failed (exit " + std::to_string(gmt.exitCode())
                   + "): " + FirstGmtLines(errors);
      return result;
   }
   // GMT warns and carries on where it falls back (a resolution that is not
   // installed); an error line with exit 0 still means no data.
   if (errors.contains("[ERROR]")) {
      result.error = "'" + request.program + " coast': " + FirstGmtLines(errors);
      return result;
   }
   return ReadCoastText(gmt.readAllStandardOutput().toStdString(), feature);
}

} // namespace mapgen
