#pragma once

#include "gl/Vertex.h"
#include "mapdata/geo/BoundingRect.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class QDataStream;

// Approach charts ("*.nam"): one georeferenced chart image with a textured
// triangle mesh placing it on the map's globe, behind a header with the
// chart's area, title and dates. The whole file is a Qt data stream
// (version 17); header and body each sit under their own CRC.
namespace vazu::approach {

class FileHeader
{
public:
   static constexpr std::int16_t MAGIC = -13883; // 0xC9C5
   static constexpr std::int16_t FIRST_FILE_VER = 1;
   static constexpr std::int16_t CURRENT_FILE_VER = 1;
   static constexpr int StreamVersion = 17;

   struct Data
   {
      map::BoundingRect area;
      QString title;
      QString description;
      QDate created;
      QDate expires;

      // Parses a header data block; false for another version or a block
      // cut short.
      bool Read(const QByteArray& block);
      QByteArray Write() const;
      void Clear();
      bool IsValid() const;
      friend bool operator==(const Data&, const Data&) = default;
   };

   // Magic, CRC and data block; false for a wrong magic or CRC.
   bool Read(QDataStream& stream);
   void Write(QDataStream& stream) const;

   Data data;
   std::uint32_t crc = 0;
};

class ApproachChart
{
public:
   static constexpr std::int16_t FIRST_FILE_VER = 1;
   static constexpr std::int16_t CURRENT_FILE_VER = 1;

   ApproachChart() = default;
   ApproachChart(const map::BoundingRect& area, const QString& title, const QString& description, const QDate& created,
                 const QDate& expires, const QImage& image, std::vector<opengl::VertexTexture> vertices,
                 std::vector<std::uint16_t> indices);

   // The whole file. Does not clear the chart first: after a failure it
   // holds what was read before it.
   bool Load(const QString& path);
   static bool LoadHeader(const QString& path, FileHeader& header);
   // Parses a body; false (with a message for a broken mesh) when it does
   // not read whole.
   bool ReadFromBuffer(const QByteArray& body);
   void Clear();
   bool IsValid() const;

   void Save(QDataStream& stream) const;
   QByteArray WriteToBuffer() const;

   FileHeader header;
   QImage image;
   std::vector<opengl::VertexTexture> vertices;
   std::vector<std::uint16_t> indices;
};

} // namespace vazu::approach
