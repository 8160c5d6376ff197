#pragma once

#include "options/OptionFuelComputer.h"
#include "panel/AbstractItem.h"
#include "panel/Commons.h"
#include "panel/items/StripItem.h"
#include "panel/items/param/AbstractParam.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <string>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::item {
class AbstractSettingsSource;
}

namespace panel::item::param {

// The fuel computer box of the engine strip: under the caption "Fuel C."
// three rows of label and value, alternating every 15 s between the flows
// (current, average, used) and the range (range, endurance, reserve). A
// touch turns the page at once.
class FuelComputer : public AbstractItem, public AbstractStripItem
{
public:
   static constexpr std::uint32_t PageMs = 15000;
   // Its values are computed every few seconds, so they are stale later
   // than the others.
   static constexpr std::uint32_t StaleMs = 5000;

   FuelComputer(Arrangement arrangement, const parameter::ParameterContainer& parameters,
                const AbstractSettingsSource* settings);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;
   void PrepareDraw(PainterGL* painter) override;

   QString GetStripKind() const override;
   std::vector<can::Id> GetStripParameters() const override;

   // One row as it is drawn.
   struct Row
   {
      std::string label;
      std::string value;
      FontSize valueSize = FontSize::Medium;
      float valueAlignY = 0.9f;
      QColor colour = Qt::white;
      bool crossed = false;
   };
   // The three rows of a page (0 the flows, 1 the range) now.
   std::array<Row, 3> GetRows(int page) const;

   // The value text of a parameter, number only.
   static std::string Format(const parameter::Parameter* parameter);
   // Fuel used: one decimal below 10, none from 10 on.
   static std::string FormatUsed(float used);
   // The reserve row: the reserve's whole minutes.
   static std::string FormatReserve(int reserveSeconds);
   // The label of the average flow row for a mode.
   static const char* ModeLabel(::option::FuelComputer::Mode mode) noexcept;

   // Turns the page when it has been shown its time; the page shown.
   int UpdatePage();
   int GetPage() const noexcept { return m_page ? 1 : 0; }
   void Arrange();
   const QRect& GetRowRect(int row) const noexcept { return m_rows[static_cast<std::size_t>(row)]; }
   const QRect& GetCaptionRect() const noexcept { return m_caption; }
   QImage CreateBackground() const;

private:
   bool IsStale(const parameter::Parameter* parameter) const;

   const parameter::Parameter* m_averageFlow;
   const parameter::Parameter* m_flow;
   const parameter::Parameter* m_used;
   const parameter::Parameter* m_range;
   const parameter::Parameter* m_endurance;
   const AbstractSettingsSource* m_settings;
   std::array<QRect, 3> m_rows;
   QRect m_caption;
   int m_background = -1;
   std::uint32_t m_pageSwitch;
   Arrangement m_arrangement;
   bool m_page = false;
};

} // namespace panel::item::param
