#pragma once

// The vector map's symbols without the map symbol atlas: one atlas with a red
// and a green image; pen 0 (main roads) and every airspace category draw red,
// the other pens green, and one pen may be left out of it.

#include "gl/TextureAtlas.h"
#include "panel/chart/layers/AbstractVectorSymbols.h"

#include <QImage>

namespace vectortest {

class PlainVectorSymbols : public panel::chart::layers::AbstractVectorSymbols
{
public:
   // GL thread, with a current context.
   explicit PlainVectorSymbols(int missingPen = -1) : m_atlas(QSize(64, 64), "images"), m_missingPen(missingPen)
   {
      m_atlas.Initialize();
      QImage red(8, 8, QImage::Format_RGBA8888);
      red.fill(Qt::red);
      m_red = m_atlas.AddImage(red, "red");
      QImage green(8, 8, QImage::Format_RGBA8888);
      green.fill(Qt::green);
      m_green = m_atlas.AddImage(green, "green");
   }

   const opengl::TextureAtlas* GetTexture() const override { return &m_atlas; }
   QRectF FindPen(int pen) const override
   {
      return pen == m_missingPen ? QRectF() : m_atlas.GetRect(pen == 0 ? m_red : m_green);
   }
   // No waypoint symbols.
   QRectF FindWaypoint(const vazu::waypoint::AbstractWaypoint*) const override { return {}; }
   std::pair<QRectF, std::uint32_t> FindAirspace(option::AirspaceStyles::Category) const override
   {
      return {m_atlas.GetRect(m_green), 0xFF0000FFu};
   }

private:
   opengl::TextureAtlas m_atlas;
   int m_missingPen;
   int m_red = -1;
   int m_green = -1;
};

} // namespace vectortest
