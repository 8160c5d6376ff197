#pragma once

#include "panel/AbstractItemConfig.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace parameter {
class FuelLevel;
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::item {
class AbstractSettingsSource;
}

namespace panel::minibar {

// One value text as a frame adds it: its bottom-left corner on the point
// unless the alignment says otherwise, and the rectangle a stale value's
// cross covers (empty: not crossed).
struct Cell
{
   std::string text;
   QPointF at;
   float height = 0.0f;
   QColor colour = Qt::white;
   float weight = 1.0f;
   float ax = 0.0f;
   float ay = 1.0f;
   QRectF cross;
};

// The value rules the fuel minibars share.
struct FuelRules
{
   // The fuel computer's values are computed every few seconds: stale later.
   static constexpr std::uint32_t ComputerStaleMs = 5000;

   // "-" up to a flow of 3 (system units), else the value with its glyph.
   static std::string FlowText(const parameter::Parameter& flow);
   // "-" for a negative range, else the value with its glyph.
   static std::string RangeText(const parameter::Parameter& range);
   // "+R{} min" of the reserve's whole minutes.
   static std::string ReserveText(float reserveSeconds);
   // Whether the value is stale: by the one freshness rule for its limit
   // (common::FreshMs), once older than a limit of its own (the computer's).
   static bool IsStale(const parameter::Parameter& p, std::uint32_t limitMs);

   // The endurance, and the range after it, into cells: the endurance with
   // the reserve line below it, or, once the reserve is being used, "R "
   // and what is left of it in red, the range red too.
   struct Fonts
   {
      float normal;
      float small;
      float reserveOffset;
   };
   static void AddEnduranceAndRange(std::vector<Cell>& cells, const parameter::Parameter& endurance,
                                    const parameter::Parameter& range, float reserveSeconds, QPointF endurancePoint,
                                    QPointF rangePoint, const Fonts& fonts, const QRectF& enduranceCell,
                                    const QRectF& rangeCell, std::uint32_t staleMs);
};

// The fuel tanks as white-framed columns with the total in the middle.
class FuelBox
{
public:
   // The outer rectangle is painted white; the inner one is 2 pixels in.
   void SetOuter(const QRect& outer);
   void Paint(QPainter& p) const;
   const QRect& GetOuter() const noexcept { return m_outer; }
   const QRect& GetInner() const noexcept { return m_inner; }

   // Column width and the left edge of tank j's column for t tanks.
   int GetColumnWidth(int tanks) const;
   int GetColumnLeft(int tanks, int j) const;

   // Bars, total and the cross when tank 0 is older than the limit. Without
   // tanks the total alone when withoutTanks, else nothing.
   void Draw(PainterGL* painter, const parameter::FuelLevel& fuel, float totalHeight, bool utf8Unit,
             std::uint32_t staleMs, bool totalWithoutTanks) const;
   static bool IsStale(const parameter::FuelLevel& fuel, std::uint32_t staleMs);

private:
   QRect m_outer;
   QRect m_inner;
};

// A slot drawn as a background painted once into the atlas with its value
// texts over it.
class CellSlot : public AbstractItemConfig
{
public:
   using AbstractItemConfig::AbstractItemConfig;

   void PrepareDraw(PainterGL* painter) override;
   virtual QImage CreateBackground() = 0;
   // The value texts of a frame now.
   virtual std::vector<Cell> GetCells() const = 0;

protected:
   // The item's own drawing, the background and the value texts.
   void DrawBackgroundAndCells(PainterGL* painter);

private:
   int m_image = -1;
};

// The classic panel's fuel computer slot: current and average flow, range,
// endurance with the reserve, and the fuel box.
class FuelComp : public CellSlot
{
public:
   FuelComp(const parameter::ParameterContainer& parameters, const item::AbstractSettingsSource* settings);

   void Draw(PainterGL* painter) override;
   // The positions and the fuel box for the item's size (the background
   // paints at them).
   void Arrange();
   QImage CreateBackground() override;

   std::vector<Cell> GetCells() const override;
   const FuelBox& GetFuelBox() const noexcept { return m_box; }
   // The mode names under which the average flow is shown.
   static const char* ModeName(int mode) noexcept;

private:
   const parameter::Parameter* m_flow;
   const parameter::Parameter* m_averageFlow;
   const parameter::Parameter* m_endurance;
   const parameter::Parameter* m_range;
   const parameter::FuelLevel* m_fuel;
   const item::AbstractSettingsSource* m_settings;
   FuelBox m_box;
   int m_x1 = 0;
   int m_x2 = 0;
   int m_x3 = 0;
   int m_y1 = 0;
   int m_y2 = 0;
};

// Flight time, local time and outside air temperature in rows, optionally
// with the fuel box.
class FlightTimeFuel : public CellSlot
{
public:
   FlightTimeFuel(const parameter::ParameterContainer& parameters, bool withFuel);

   void Draw(PainterGL* painter) override;
   // The positions and the fuel box for the item's size (the background
   // paints at them).
   void Arrange();
   QImage CreateBackground() override;

   std::vector<Cell> GetCells() const override;
   const FuelBox& GetFuelBox() const noexcept { return m_box; }
   bool HasFuel() const noexcept { return m_withFuel; }

private:
   const parameter::Parameter* m_flightTime;
   const parameter::Parameter* m_localTime;
   const parameter::Parameter* m_oat;
   const parameter::FuelLevel* m_fuel;
   bool m_withFuel;
   FuelBox m_box;
   int m_valueX = 0;
   int m_limit = 0;
   int m_rows[3] = {0, 0, 0};
   int m_rowHeight = 0;
   int m_fuelTitle = 0;
};

// The fuel computer with the engine hours, voltage and current.
class FuelCompTotEl : public CellSlot
{
public:
   FuelCompTotEl(const parameter::ParameterContainer& parameters, const item::AbstractSettingsSource* settings);

   void Draw(PainterGL* painter) override;
   // The positions and the fuel box for the item's size (the background
   // paints at them).
   void Arrange();
   QImage CreateBackground() override;

   std::vector<Cell> GetCells() const override;

private:
   const parameter::Parameter* m_hours;
   const parameter::Parameter* m_averageFlow;
   const parameter::Parameter* m_endurance;
   const parameter::Parameter* m_range;
   const parameter::Parameter* m_voltage;
   const parameter::Parameter* m_current;
   const item::AbstractSettingsSource* m_settings;
   int m_x1 = 0;
   int m_x2 = 0;
   int m_x3 = 0;
   int m_y1 = 0;
   int m_y2 = 0;
};

} // namespace panel::minibar
