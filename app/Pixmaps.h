#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// The built-in images of the program, by id, loaded from the images folder.
namespace pixmap {

enum class Id : std::uint8_t
{
   UlvoTop = 2,  // "UlvoII-Top.png"
   Voice = 4,    // "Voice.png"
   ResizeV = 19, // "Layout/ResizeV.png"
   ResizeH = 20, // "Layout/ResizeH.png"
};

class Pixmaps
{
public:
   // The images folder (path kind Images of the path table), set by the
   // application once its paths exist; ends with a separator or is empty.
   static void SetFolder(const QString& folder);
   static const QString& GetFolder();

   // The file name of an id; empty for an id without an image.
   static QString GetFileName(Id id);
   // Loaded anew on every call (no cache). A file that cannot be read, or
   // an id without an image, gives a null image and a log line.
   static QImage GetImage(Id id);
};

} // namespace pixmap
