/*
 * Opens the target, runs the caller's writer on it and turns the outcome into a result code.
 */
#include "logger/export/Log2ExportFile.h"

#include "foundation/file/QtFile.h"

namespace logger2::exprt {

ExportFileResult WriteExportFile(const std::filesystem::path& path,
                                 const std::function<bool(file::AbstractFile&)>& write)
{
   file::FileQt out;
   if (!out.Open(path.string(), file::FileQt::Mode::Write)) {
      return ExportFileResult::OpenFailed;
   }
   if (!write(out)) {
      // Closed before the removal; with the error code a failed removal does not throw, and the
      // result stays WriteFailed.
      out.Close();
      std::error_code ec;
      std::filesystem::remove(path, ec);
      return ExportFileResult::WriteFailed;
   }
   return ExportFileResult::Done;
}

} // namespace logger2::exprt
