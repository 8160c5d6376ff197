#pragma once

#include "foundation/math/LinearScale.h"
#include "panel/AbstractItem.h"

#include <QRectF>

#include <array>
#include <string_view>

namespace parameter {
class Parameter;
class ParameterContainer;
enum class Attribute : std::uint8_t;
} // namespace parameter

namespace panel::item {
class AbstractFlightSource;
}

namespace panel::modern {

// A V speed and the letter of its tag.
struct VTag
{
   parameter::Attribute attribute;
   std::string_view text;
};
extern const std::array<VTag, 7> g_aVTAGs;

// The vertical airspeed tape left of the modern centre: the indicated
// airspeed on a moving scale behind a fixed pointer box, the colour bands,
// the white range and the autopilot's speed limits beside it, V-speed tags,
// the unit above and true airspeed and ground speed below.
class Airspeed : public AbstractItem
{
public:
   // flight tells whether the aircraft flies and gives the autopilot's
   // limits (may be null: on the ground, no autopilot).
   Airspeed(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint&) override { return true; }
   bool OnLongTouch(const QPoint&) override { return true; }
   void PrepareDraw(PainterGL* painter) override;

   // The horizon's row inside the item, where the pointer sits.
   void SetPointerRow(int row) noexcept { m_pointerRow = row; }
   int GetPointerRow() const noexcept { return m_pointerRow; }
   const QRectF& GetTape() const noexcept { return m_tape; }
   const QRectF& GetPointerTextBox() const noexcept { return m_pointerText; }
   const QRectF& GetPointerImageRect() const noexcept { return m_pointerImage; }
   // The scale of the current value (pixels of the item).
   geometry::LinearScale MakeScale(float value) const;
   // The lowest and highest value the tape shows for the current value.
   std::pair<float, float> GetVisibleRange(float value) const;

private:
   void DrawStrips(PainterGL* painter, const geometry::LinearScale& scale, float low, float high) const;
   void DrawScale(PainterGL* painter, const geometry::LinearScale& scale, float value) const;
   // In flight the tags on the scale (none for a marker value); on the
   // ground the list of the configured V speeds.
   void DrawTags(PainterGL* painter, const geometry::LinearScale& scale, float low, float high, bool onScale) const;
   void DrawTag(PainterGL* painter, float y, std::string_view text) const;

   const parameter::Parameter* m_ias;
   const parameter::Parameter* m_tas;
   const parameter::Parameter* m_gs;
   const item::AbstractFlightSource* m_flight;
   QRectF m_unitRow;
   QRectF m_tasRow;
   QRectF m_gsRow;
   QRectF m_tape;
   QRectF m_pointerImage;
   QRectF m_pointerText;
   QRectF m_tagImage; // relative to the tag's centre line
   QRectF m_tagText;
   int m_pointerRow = 0;
   int m_pointerId = -1;
   int m_tagId = -1;
   int m_dashId = -1;
};

} // namespace panel::modern
