#pragma once

#include "foundation/geometry/RectPacker.h"
#include "gl/NameIdMap.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace opengl {

// One RGBA texture packed with small images (icons, pre-rendered parts,
// line pens), each found by its id and optionally by a name. Images are
// queued and uploaded when the GL thread binds the atlas.
class TextureAtlas
{
public:
   using Stops = std::vector<std::pair<float, QColor>>;

   TextureAtlas(const QSize& size, const QString& imageFolder);
   virtual ~TextureAtlas();
   TextureAtlas(const TextureAtlas&) = delete;
   TextureAtlas& operator=(const TextureAtlas&) = delete;

   // GL thread: creates and binds the texture name.
   void Initialize();

   // An empty name stands for the content's checksum, so the same image or
   // pen added twice gives one id. -1 when the atlas is full.
   int AddImage(const QImage& image, std::string name);
   int AddImage(int diameter, Stops&& stops, std::string name);
   static QImage CreateRadial(int size, Stops&& stops);
   QImage LoadImage(const QString& file) const;
   int InsertImage(const QImage& image, std::string&& name);
   bool ReplaceImageIfSameSize(int id, const QImage& image);

   QRectF GetRect(int id) const;
   QSize GetPixelSize(int id) const;
   QSizeF GetSizeScaledToHeight(int id, float height) const;
   QRect RelToAbs(const QRectF& rect) const;
   int FindId(const std::string& name) const { return m_names.Find(name); }

   // GL thread: binds the texture and uploads what is pending.
   void Bind() const;
   void Clear();

   bool IsFull() const noexcept { return m_full; }
   // The packer's share of the atlas in use, 0 to 1.
   float GetOccupancy() const noexcept { return m_packer.GetOccupancy(); }
   // Counts the emptyings: an id kept from an older generation names
   // another image now.
   unsigned int GetGeneration() const noexcept { return m_generation; }
   QSize GetSize() const noexcept { return m_size; }
   std::size_t GetPendingCount() const noexcept { return m_pending.size(); }
   unsigned int GetTextureId() const noexcept { return m_texture; }

private:
   QSize m_size;
   geometry::RectanglePacker m_packer;
   std::vector<QRectF> m_rects;
   QString m_folder;
   unsigned int m_texture = 0;
   bool m_full = false;
   unsigned int m_generation = 0;
   mutable bool m_firstUpload = true;
   mutable std::vector<std::pair<QRect, QImage>> m_pending;
   QImage m_image;
   NameIdMap m_names;
};

} // namespace opengl
