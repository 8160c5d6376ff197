#pragma once

#include "foundation/file/AbstractFile.h"

#include <filesystem>
#include <functional>

// One export file written whole or not at all: a stick that fills up, or a
// writer that fails, leaves no cut file behind that looks like an export.
namespace logger2::exprt {

enum class ExportFileResult : std::uint8_t
{
   Done,
   OpenFailed,  // nothing written
   WriteFailed, // the writer returned false; the file is removed
};

// Opens the path for writing (created or cut to length 0) and hands the
// file to the writer, which writes, syncs and closes it.
ExportFileResult WriteExportFile(const std::filesystem::path& path,
                                 const std::function<bool(file::AbstractFile&)>& write);

} // namespace logger2::exprt
