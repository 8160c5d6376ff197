/*
 * Maps image ids to file names below one process-wide folder and loads them from disk; SetFolder
 * has to run before GetImage for the path to be complete.
 */
#include "app/Pixmaps.h"

#include "foundation/log/Log.h"

namespace pixmap {

namespace {

QString& Folder()
{
   static QString folder;
   return folder;
}

} // namespace

void Pixmaps::SetFolder(const QString& folder)
{
   Folder() = folder;
   // "/img" becomes "/img/", so names can be appended directly. An empty folder stays empty, which
   // leaves the names relative to the working directory.
   if (!Folder().isEmpty() && !Folder().endsWith('/')) {
      Folder() += '/';
   }
}

const QString& Pixmaps::GetFolder()
{
   return Folder();
}

QString Pixmaps::GetFileName(Id id)
{
   switch (id) {
   case Id::UlvoTop:
      return QStringLiteral("UlvoII-Top.png");
   case Id::Voice:
      return QStringLiteral("Voice.png");
   case Id::ResizeV:
      return QStringLiteral("Layout/ResizeV.png");
   case Id::ResizeH:
      return QStringLiteral("Layout/ResizeH.png");
   }
   return {};
}

QImage Pixmaps::GetImage(Id id)
{
   const QString name = GetFileName(id);
   const QString path = Folder() + name;
   QImage image;
   // The empty name is tested first, so no load is tried on the bare folder.
   if (name.isEmpty() || !image.load(path)) {
      TARVO_LOG(app, "Failed to load pixmap image: {}", path.toStdString());
      return {};
   }
   return image;
}

} // namespace pixmap
