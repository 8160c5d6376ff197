/*
 * Reads and writes approach charts as two blocks, header data and body, each stored behind its own
 * CRC. Load takes the header through FileHeader::Read, checks the body's CRC and hands the body to
 * ReadFromBuffer; Save goes the other way through FileHeader::Write and WriteToBuffer. Readers and
 * writers pair up field by field, so a change of order on one side needs the same change on the
 * other. Each block starts with a version of its own, and any but the current one is refused.
 */
#include "navigation/approach/ApproachChart.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"
#include "mapdata/geo/MapBase.h"

#include <QDataStream>
#include <QFile>

#include <cmath>

namespace vazu::approach {

namespace {

std::uint32_t BlockCRC(const QByteArray& bytes)
{
   return common::StandardCRC32::Calc(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
}

// Into [0, 2 pi).
float NormaliseLongitude(float value)
{
   // fmod keeps the sign of its input, so -0.5 stays -0.5 and needs a full turn added to become
   // about 5.783.
   float v = std::fmod(value, map::TwoPi);
   if (v < 0)
      v += map::TwoPi;
   // Adding a full turn to a tiny negative value such as -1e-9 can round to the full turn itself,
   // which lies outside the half-open range; this brings it back to 0.
   if (v >= map::TwoPi)
      v -= map::TwoPi;
   return v;
}

} // namespace

bool FileHeader::Data::Read(const QByteArray& block)
{
   QDataStream in(block);
   in.setVersion(StreamVersion);
   qint16 version = 0;
   in >> version;
   if (version != CURRENT_FILE_VER)
      return false;
   float west = 0;
   float east = 0;
   float south = 0;
   float north = 0;
   in >> west >> east >> south >> north;
   const float westEdge = NormaliseLongitude(west);
   // The file holds two edges, but the rectangle wants a west edge and a width. In degrees for
   // ease, an area from 350 to 10 gives 10 - 350 = -340, and the added turn makes it 20.
   float width = NormaliseLongitude(east) - westEdge;
   if (width < 0)
      width += map::TwoPi;
   width = std::min(width, 6.283185f);
   area = map::BoundingRect(south, north, common::CircularValueSpan<float>{map::TwoPi, westEdge, width});
   in >> created >> expires >> title >> description;
   // A failed read stays in the stream's status, so this one check covers all the fields above.
   return in.status() == QDataStream::Ok;
}

QByteArray FileHeader::Data::Write() const
{
   QByteArray block;
   QDataStream out(&block, QIODevice::WriteOnly);
   out.setVersion(StreamVersion);
   out << CURRENT_FILE_VER << area.GetWest() << area.GetEast() << area.GetLatitudeMin() << area.GetLatitudeMax()
       << created << expires << title << description;
   return block;
}

void FileHeader::Data::Clear()
{
   *this = Data{};
}

bool FileHeader::Data::IsValid() const
{
   return !title.isEmpty() && !description.isEmpty() && area.GetLongitudeSpan() >= 0
       && area.GetLatitudeMin() <= area.GetLatitudeMax() && created.isValid() && expires.isValid();
}

bool FileHeader::Read(QDataStream& stream)
{
   qint16 magic = 0;
   stream >> magic;
   if (magic != MAGIC)
      return false;
   qint32 storedCrc = 0;
   QByteArray block;
   stream >> storedCrc >> block;
   // The CRC is compared before the block is parsed, so damaged bytes do not get as far as
   // Data::Read.
   if (stream.status() != QDataStream::Ok || BlockCRC(block) != static_cast<std::uint32_t>(storedCrc))
      return false;
   // Kept as the chart's identity: the header list and the slots compare it with the disabled
   // charts.
   crc = static_cast<std::uint32_t>(storedCrc);
   return data.Read(block);
}

void FileHeader::Write(QDataStream& stream) const
{
   // Built as a block of its own first, because its CRC goes ahead of it in the stream.
   const QByteArray block = data.Write();
   stream << MAGIC << static_cast<qint32>(BlockCRC(block)) << block;
}

ApproachChart::ApproachChart(const map::BoundingRect& area, const QString& title, const QString& description,
                             const QDate& created, const QDate& expires, const QImage& chartImage,
                             std::vector<opengl::VertexTexture> chartVertices, std::vector<std::uint16_t> chartIndices)
   : image(chartImage), vertices(std::move(chartVertices)), indices(std::move(chartIndices))
{
   header.data.area = area;
   header.data.title = title;
   header.data.description = description;
   header.data.created = created;
   header.data.expires = expires;
}

// Stops after the header, so listing a folder parses no image or mesh. A file with a damaged body
// still passes here and fails in Load.
bool ApproachChart::LoadHeader(const QString& path, FileHeader& fileHeader)
{
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly))
      return false;
   QDataStream in(&file);
   in.setVersion(FileHeader::StreamVersion);
   return fileHeader.Read(in);
}

bool ApproachChart::Load(const QString& path)
{
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly))
      return false;
   QDataStream in(&file);
   in.setVersion(FileHeader::StreamVersion);
   if (!header.Read(in))
      return false;
   qint32 bodyCrc = 0;
   QByteArray body;
   in >> bodyCrc >> body;
   if (in.status() != QDataStream::Ok || BlockCRC(body) != static_cast<std::uint32_t>(bodyCrc))
      return false;
   return ReadFromBuffer(body);
}

bool ApproachChart::ReadFromBuffer(const QByteArray& body)
{
   if (body.isEmpty())
      return false;
   QDataStream in(body);
   in.setVersion(FileHeader::StreamVersion);
   qint16 version = 0;
   in >> version;
   if (version != CURRENT_FILE_VER)
      return false;
   QImage read;
   in >> read;
   if (in.status() != QDataStream::Ok)
      return false;
   // One fixed layout of four bytes a pixel lets CopyToVBO hand the bits straight to glTexImage2D.
   // A null image is accepted here and fails IsValid later.
   image = read.isNull() ? QImage() : read.convertToFormat(QImage::Format_RGBA8888);

   // Counts and indexes come from the file: each is checked against the
   // bytes left and the vertex count, so the GPU never reads past the mesh.
   const qint64 size = body.size();
   // Cleared before the counts are read, so a failure below leaves no old mesh beside the new
   // image.
   vertices.clear();
   indices.clear();
   qint32 vertexCount = 0;
   in >> vertexCount;
   // At this stream version Qt writes a float as an eight-byte double by default, so three
   // vertices need 3 * 40 = 120 bytes. The 64-bit constant also keeps the product from
   // overflowing.
   constexpr qint64 VertexBytes = 5 * 8;
   if (in.status() != QDataStream::Ok || vertexCount < 0 || vertexCount * VertexBytes > size - in.device()->pos()) {
      TARVO_WARN(navigation, "Approach chart: vertex count {} exceeds the data.", vertexCount);
      return false;
   }
   vertices.resize(static_cast<std::size_t>(vertexCount));
   for (opengl::VertexTexture& v : vertices)
      in >> v.x >> v.y >> v.z >> v.u >> v.v;
   qint32 indexCount = 0;
   in >> indexCount;
   if (in.status() != QDataStream::Ok || indexCount < 0 || qint64{indexCount} * 2 > size - in.device()->pos()) {
      TARVO_WARN(navigation, "Approach chart: index count {} exceeds the data.", indexCount);
      vertices.clear();
      return false;
   }
   indices.resize(static_cast<std::size_t>(indexCount));
   for (std::uint16_t& index : indices) {
      qint16 stored = 0;
      in >> stored;
      // Indexes travel as signed 16-bit values: 40000 is stored as -25536, and the cast brings it
      // back.
      index = static_cast<std::uint16_t>(stored);
      if (index >= vertices.size()) {
         TARVO_WARN(navigation, "Approach chart: index {} reaches past {} vertices.", index, vertices.size());
         vertices.clear();
         indices.clear();
         return false;
      }
   }
   return in.status() == QDataStream::Ok;
}

void ApproachChart::Clear()
{
   header.data.Clear();
   image = QImage();
   vertices.clear();
   indices.clear();
}

bool ApproachChart::IsValid() const
{
   // ReadFromBuffer accepts an empty mesh, so this is the test for a chart that can be drawn.
   return header.data.IsValid() && !vertices.empty() && !indices.empty() && !image.isNull();
}

void ApproachChart::Save(QDataStream& stream) const
{
   header.Write(stream);
   const QByteArray body = WriteToBuffer();
   stream << static_cast<qint32>(BlockCRC(body)) << body;
}

QByteArray ApproachChart::WriteToBuffer() const
{
   QByteArray body;
   QDataStream out(&body, QIODevice::WriteOnly);
   out.setVersion(FileHeader::StreamVersion);
   // Each count goes ahead of its elements, since the reader checks it before it allocates.
   out << CURRENT_FILE_VER << image << static_cast<qint32>(vertices.size());
   for (const opengl::VertexTexture& v : vertices)
      out << v.x << v.y << v.z << v.u << v.v;
   out << static_cast<qint32>(indices.size());
   for (std::uint16_t index : indices)
      out << static_cast<qint16>(index);
   return body;
}

} // namespace vazu::approach
