/*
 * Packs small images into one texture. An image goes through AddImage to InsertImage, which
 * reserves a rectangle, gives out an id and queues the pixels; Bind later uploads the queue, so
 * adding images makes no GL call. m_rects holds each image's place as fractions of the atlas,
 * indexed by id, and m_names maps names to the same ids. Clear resets both together, so ids begin
 * at 0 again.
 */
#include "gl/TextureAtlas.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"

#include <QOpenGLFunctions>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace opengl {

namespace {

// To the nearest integer, halves away from zero.
int Round(float v)
{
   return static_cast<int>(std::lround(v));
}

// Four bytes per pixel in the order R, G, B, A, as the uploads in Bind expect; rows then have no
// padding, so constBits() can be passed on directly.
QImage AsRgba(const QImage& image)
{
   return image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

TextureAtlas::TextureAtlas(const QSize& size, const QString& imageFolder)
   : m_size(size), m_packer(200), m_folder(imageFolder), m_image(size, QImage::Format_RGBA8888), m_names(400)
{
   if (!m_folder.endsWith('/')) {
      m_folder += '/';
   }
   m_packer.Initialize({size.width(), size.height()});
   m_rects.reserve(200);
   m_pending.reserve(32);
   m_image.fill(Qt::transparent);
}

// Needs the GL context current once Initialize has run, as deleting the texture is a GL call.
TextureAtlas::~TextureAtlas()
{
   if (m_texture != 0) {
      Gl()->glDeleteTextures(1, &m_texture);
   }
}

void TextureAtlas::Initialize()
{
   QOpenGLFunctions* gl = Gl();
   gl->glGenTextures(1, &m_texture);
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
}

int TextureAtlas::AddImage(const QImage& image, std::string name)
{
   if (name.empty()) {
      name = NameIdMap::GetImageHash(image);
   }
   // A known name wins over the pixels: a different image under the same name is not stored, and
   // the first id is returned.
   const int known = m_names.Find(name);
   if (known >= 0) {
      return known;
   }
   return InsertImage(image, std::move(name));
}

int TextureAtlas::AddImage(int diameter, Stops&& stops, std::string name)
{
   if (name.empty()) {
      name = NameIdMap::GetPenVecHash(stops);
   }
   const int known = m_names.Find(name);
   if (known >= 0) {
      return known;
   }
   return InsertImage(CreateRadial(diameter, std::move(stops)), std::move(name));
}

QImage TextureAtlas::CreateRadial(int size, Stops&& stops)
{
   // Added last, this stop replaces a caller's stop at 1.0, so the rim is transparent. The corners
   // of the square lie beyond the radius and take the same colour.
   stops.emplace_back(1.0f, QColor(0, 0, 0, 0));
   QImage image(size, size, QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QRadialGradient gradient(size / 2.0, size / 2.0, size / 2.0);
   for (const auto& [position, color] : stops) {
      gradient.setColorAt(position, color);
   }
   QPainter painter(&image);
   painter.fillRect(QRect(QPoint(0, 0), QPoint(size - 1, size - 1)), gradient);
   return image;
}

QImage TextureAtlas::LoadImage(const QString& file) const
{
   QImage image(m_folder + file);
   if (image.isNull()) {
      image = QImage(file);
   }
   if (image.isNull()) {
      TARVO_OUT(gl, "Failed to load pixmap from file: {}, path {}", file.toStdString(), m_folder.toStdString());
      return {};
   }
   return AsRgba(image);
}

int TextureAtlas::InsertImage(const QImage& image, std::string&& name)
{
   const int w = image.width();
   const int h = image.height();
   QRectF rel;
   if (w > 0 && h > 0) {
      // One pixel of gap right of and below every image.
      const gui::Rect placed = m_packer.Insert({w + 1, h + 1});
      // An inverted rectangle means that the packer found no room. Neither id nor name is stored
      // then, so a later AddImage with this name tries again.
      if (placed.right < placed.left || placed.bottom < placed.top) {
         TARVO_LOG(gl, "Failed to locate space in texture atlas.");
         m_full = true;
         return -1;
      }
      const float W = static_cast<float>(m_size.width());
      const float H = static_cast<float>(m_size.height());
      rel = QRectF(static_cast<float>(placed.left) / W, static_cast<float>(placed.top) / H, static_cast<float>(w) / W,
                   static_cast<float>(h) / H);
      m_pending.emplace_back(RelToAbs(rel), AsRgba(image));
   } else {
      // An empty image still gets an id and a name but takes no room and uploads nothing; its zero
      // rectangle makes the size getters answer -1.
      rel = QRectF(0, 0, 0, 0);
   }
   const int id = static_cast<int>(m_rects.size());
   m_rects.push_back(rel);
   m_names.Add(std::move(name), id);
   return id;
}

bool TextureAtlas::ReplaceImageIfSameSize(int id, const QImage& image)
{
   const QRectF rel = GetRect(id);
   if (rel.width() == 0 && rel.height() == 0) {
      TARVO_LOG(gl, "TextureAtlas::Replace: Key {} not found.", id);
      return false;
   }
   const QRect abs = RelToAbs(rel);
   if (abs.size() != image.size()) {
      TARVO_LOG(gl, "Warning: TextureAtlas::Replace, new image has a different size.");
      return false;
   }
   // The queue is uploaded in order, so this lands over the earlier pixels, and the unchanged
   // rectangle keeps texture coordinates already built valid.
   m_pending.emplace_back(abs, AsRgba(image));
   return true;
}

QRectF TextureAtlas::GetRect(int id) const
{
   if (id < 0 || static_cast<std::size_t>(id) >= m_rects.size()) {
      return QRectF(0, 0, 0, 0);
   }
   return m_rects[static_cast<std::size_t>(id)];
}

QSize TextureAtlas::GetPixelSize(int id) const
{
   const QRectF r = GetRect(id);
   if (r.width() <= 0 || r.height() <= 0) {
      return {-1, -1};
   }
   return {Round(static_cast<float>(m_size.width() * r.width())),
           Round(static_cast<float>(m_size.height() * r.height()))};
}

QSizeF TextureAtlas::GetSizeScaledToHeight(int id, float height) const
{
   const QRectF r = GetRect(id);
   if (r.width() <= 0 || r.height() <= 0) {
      return {-1, -1};
   }
   return {height * r.width() / r.height(), height};
}

// Undoes the division of InsertImage; right and bottom are inclusive. In an atlas 256 wide, an
// image 32 wide at 33 is stored as 0.12890625 and 0.125, which gives left 33 and right 33 + 32 - 1
// = 64.
QRect TextureAtlas::RelToAbs(const QRectF& rect) const
{
   const float W = static_cast<float>(m_size.width());
   const float H = static_cast<float>(m_size.height());
   const int left = Round(W * static_cast<float>(rect.x()));
   const int top = Round(H * static_cast<float>(rect.y()));
   const int right = left + Round(W * static_cast<float>(rect.width())) - 1;
   const int bottom = top + Round(H * static_cast<float>(rect.height())) - 1;
   return QRect(QPoint(left, top), QPoint(right, bottom));
}

void TextureAtlas::Bind() const
{
   QOpenGLFunctions* gl = Gl();
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   if (m_pending.empty()) {
      return;
   }
   gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
   // glTexSubImage2D needs storage to write into, so the first upload allocates the whole atlas
   // from the transparent m_image.
   if (m_firstUpload) {
      gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_image.width(), m_image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       m_image.constBits());
      m_firstUpload = false;
   }
   for (const auto& [rect, image] : m_pending) {
      gl->glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x(), rect.y(), rect.width(), rect.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                          image.constBits());
   }
   m_pending.clear();
   // The texture has no mipmaps, and GL's default minifying filter would need them.
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void TextureAtlas::Clear()
{
   m_rects.clear();
   m_names.Clear();
   m_image.fill(Qt::transparent);
   m_packer.Initialize({m_size.width(), m_size.height()});
   m_full = false;
   ++m_generation;
}

} // namespace opengl
