#pragma once

#include "dialogs/base/DialogListSelect.h"
#include "services/partition/Filesystem.h"

#include <QStringList>

#include <cstdint>
#include <filesystem>

class QLabel;

namespace dialog {

// Picks one file from a folder tree, usually on the USB stick: the rows are
// the folder's sub-folders and the files matching the filters; choosing a
// folder shows its content, choosing a file accepts. With a destination it
// marks what would not fit there and shows its free space every 2 s.
class DialogFileSelect : public DialogListSelect
{
public:
   enum class TextMode : std::uint8_t
   {
      Name = 0,     // the name only
      Size = 1,     // files also " [size]"
      SizeFits = 2, // as Size, and entries larger than the destination's space in red
   };

   static constexpr int FreeUpdateMs = 2000;

   DialogFileSelect(const QString& title, QWidget* parent, const std::filesystem::path& root, TextMode mode,
                    const QStringList& filters, const std::filesystem::path& destination = {});
   // Below the mount point of a partition.
   DialogFileSelect(const QString& title, QWidget* parent, core::Filesystem::Type partition, TextMode mode,
                    const QStringList& filters, const std::filesystem::path& destination = {});

   // Appends the folder's rows: sub-folders first, then the matching files,
   // each group by name; the first file becomes current.
   void UpdateList(const std::filesystem::path& folder);
   // Bytes an unprivileged user may still write where the destination is; 0
   // without a destination or when that cannot be read (a stick pulled).
   std::uintmax_t GetDestinatonSpace() const;
   void OnUpdateFree();

   QLabel* GetFreeLabel() const noexcept { return m_free; }

   // The mount point of a partition, from the application's partition table.
   static std::filesystem::path GetMountPoint(core::Filesystem::Type partition);
   // The application's partition table; null without one (tools, tests).
   static const core::Filesystem* GetFilesystem();

protected:
   // A folder is entered (false), a file closes the dialog (true); with
   // nothing current (an empty folder) the dialog stays open.
   bool OnItemSelected() override;

private:
   std::filesystem::path m_root;
   QStringList m_filters;
   QLabel* m_free = nullptr;
   std::filesystem::path m_destination;
   TextMode m_mode;
};

} // namespace dialog
