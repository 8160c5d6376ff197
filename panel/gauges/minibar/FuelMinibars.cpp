/*
 * Draws three fuel minibars: a background image with the titles, then live text cells, and in two
 * of them a box of tank bars. PrepareDraw builds the background, which also runs Arrange, and the
 * positions stored there are what GetCells and Draw read later. It must therefore run before the
 * first Draw and again after a change of size. FuelRules holds the text and staleness rules the
 * minibars share, and FuelBox the tank bars. Parameters, fuel level and settings are held by
 * pointer and not owned, so they must outlive the minibar.
 */
#include "panel/gauges/minibar/FuelMinibars.h"

#include "foundation/geometry/ThickShape2D.h"
#include "foundation/text/Format.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/units/Unit.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/FuelLevel.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterFunction.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace panel::minibar {

namespace {

// The fuel computer's values, computed by the model.
constexpr can::Id MiniRangeId = can::Id::Range;
constexpr can::Id MiniEnduranceId = can::Id::Endurance;
constexpr can::Id MiniAverageFlowId = can::Id::AverageFuelFlow;
constexpr can::Id MiniLocalTimeId = can::Id::LocalDaySeconds;

std::string MiniFormat(const parameter::Parameter& p, int type)
{
   return vazu::format::ToString(p, 0, static_cast<unit::FormatType>(type));
}

float MiniReserve(const item::AbstractSettingsSource* settings)
{
   // Without settings the reserve is zero, which the endurance cell shows as "+R0 min".
   return settings != nullptr ? settings->GetEnduranceReserve() : 0.0f;
}

// The rectangle a value's cross covers: from its point to the right edge,
// one font height up from its baseline.
QRectF MiniCellRect(QPointF at, float height, float right)
{
   // The width is kept to at least 1 because MiniAddCells takes an empty rectangle to mean no
   // cross; a value starting at or past the right edge would otherwise lose its stale mark.
   return QRectF(at.x(), at.y() - height, std::max(1.0, right - at.x()), height);
}

void MiniAddCells(PainterGL* painter, const std::vector<Cell>& cells)
{
   for (const Cell& c : cells) {
      painter->SetFont(c.height, c.colour, c.weight, Qt::black, -1.0f);
      painter->AddText(c.text, c.at, c.ax, c.ay);
      // The cross rectangle doubles as the stale flag: MiniValue fills it only for a stale value.
      if (!c.cross.isEmpty()) {
         painter->AddCross(c.cross);
      }
   }
}

// A value cell of the normal font, crossed when stale.
Cell MiniValue(std::string text, QPointF at, float height, const QRectF& cell, bool stale)
{
   Cell c;
   c.text = std::move(text);
   c.at = at;
   c.height = height;
   if (stale) {
      c.cross = cell;
   }
   return c;
}

// The frame of the two lighter minibars: grey pen, near-black fill, and the
// pen and 13-pixel font for the titles.
QImage MiniFramedBackground(QPainter& p, QSize size)
{
   // The painter is returned still active so that the caller can add its titles, and the caller
   // must end it before handing the image on.
   QImage image = Commons::CreateBackgroundAndPainter(p, size, Qt::transparent);
   p.setPen(GetStdColor(Color::Grey));
   p.setBrush(GetStdColor(Color::NearBlack));
   // The corners of a QRect are inclusive: at a width of 100 the rectangle spans 2 to 97, leaving
   // a two-pixel margin on both sides.
   p.drawRect(QRect(QPoint(2, 2), QPoint(size.width() - 3, size.height() - 3)));
   p.setPen(Qt::white);
   QFont font = p.font();
   font.setPixelSize(13);
   p.setFont(font);
   return image;
}

} // namespace

std::string FuelRules::FlowText(const parameter::Parameter& flow)
{
   // The limit is compared in system units, so the unit the pilot picked does not move it. A flow
   // of exactly 3.0 still shows the dash, as does a NaN, for which the comparison is false.
   return flow.GetValueSystem(0) > 3.0f ? MiniFormat(flow, 1) : std::string("-");
}

std::string FuelRules::RangeText(const parameter::Parameter& range)
{
   // Zero is a valid range and is shown as a number; only a negative value or a NaN gives the
   // dash.
   return range.GetValueSystem(0) >= 0.0f ? MiniFormat(range, 1) : std::string("-");
}

std::string FuelRules::ReserveText(float reserveSeconds)
{
   // Whole minutes, rounded down: 1800 seconds give "+R30 min" and 1799 give "+R29 min".
   return "+R" + std::to_string(static_cast<int>(reserveSeconds) / 60) + " min";
}

bool FuelRules::IsStale(const parameter::Parameter& p, std::uint32_t limitMs)
{
   const std::uint32_t stamp = p.GetTimeStamp(0);
   const std::uint32_t now = common::GetTime();
   // The common freshness limit goes through the shared stamp test. Other limits compare the age
   // directly, and a value exactly as old as the limit still counts as fresh.
   if (limitMs == common::FreshMs) {
      return !common::IsFreshStamp(stamp, now);
   }
   return common::MsSince(stamp, now) > limitMs;
}

void FuelRules::AddEnduranceAndRange(std::vector<Cell>& cells, const parameter::Parameter& endurance,
                                     const parameter::Parameter& range, float reserveSeconds, QPointF endurancePoint,
                                     QPointF rangePoint, const Fonts& fonts, const QRectF& enduranceCell,
                                     const QRectF& rangeCell, std::uint32_t staleMs)
{
   // Rounded to the nearest second before the sign is tested, so -0.4 becomes 0 and still shows as
   // normal, while -0.6 becomes -1 and switches to the red reserve display.
   const int n = static_cast<int>(std::floor(endurance.GetValueSystem(0) + 0.5f));
   const int r = static_cast<int>(reserveSeconds);
   const bool enduranceStale = IsStale(endurance, staleMs);
   QColor colour = Qt::white;
   float weight = 1.0f;
   if (n >= 0) {
      cells.push_back(MiniValue(MiniFormat(endurance, 0), endurancePoint, fonts.normal, enduranceCell, enduranceStale));
      Cell reserve;
      reserve.text = ReserveText(reserveSeconds);
      // The reserve line sits below the endurance and gets no cross, since it comes from the
      // settings and has no time stamp to go stale.
      reserve.at = endurancePoint + QPointF(0, fonts.reserveOffset);
      reserve.height = fonts.small;
      reserve.weight = 1.1f;
      cells.push_back(reserve);
   } else {
      // The reserve is being used: what is left of it, and the range, red.
      colour = Qt::red;
      weight = 1.1f;
      // n is negative here, so the sum is the reserve minus what has been used: with a reserve of
      // 1800 s and an endurance of -600 s, 1200 s are shown after the "R".
      Cell used = MiniValue(
         "R " + parameter::Format(static_cast<float>(r + n), parameter::Function::Endurance, unit::key::s),
         endurancePoint, fonts.normal, enduranceCell, enduranceStale);
      used.colour = colour;
      used.weight = weight;
      cells.push_back(used);
   }
   // The range takes its colour and weight from the endurance branch above, but its cross from its
   // own time stamp.
   Cell rangeValue = MiniValue(RangeText(range), rangePoint, fonts.normal, rangeCell, IsStale(range, staleMs));
   rangeValue.colour = colour;
   rangeValue.weight = weight;
   cells.push_back(rangeValue);
}

void FuelBox::SetOuter(const QRect& outer)
{
   m_outer = outer;
   // The inner area is two pixels smaller on each side, so the white that Paint puts down stays
   // visible as a border around the bars.
   m_inner = outer.adjusted(2, 2, -2, -2);
}

void FuelBox::Paint(QPainter& p) const
{
   p.setPen(Qt::white);
   p.setBrush(Qt::white);
   p.drawRect(m_outer);
}

int FuelBox::GetColumnWidth(int tanks) const
{
   // Shares the inner width among the tanks with 4-pixel gaps between them. The +5 is one gap that
   // is not needed after the last column plus the inclusive right edge: 30 pixels and 2 tanks give
   // (29 - 8 + 5) / 2 = 13. A narrow box with many tanks can give zero or less, which Draw tests
   // for.
   return tanks > 0 ? (m_inner.right() - m_inner.left() - 4 * tanks + 5) / tanks : 0;
}

int FuelBox::GetColumnLeft(int tanks, int j) const
{
   // Column and gap make one step: with a width of 13 the second column starts 17 pixels from the
   // left, and 17 + 13 fills the 30 pixels exactly.
   return m_inner.left() + j * (GetColumnWidth(tanks) + 4);
}

bool FuelBox::IsStale(const parameter::FuelLevel& fuel, std::uint32_t staleMs)
{
   // The first tank's time stamp stands for the whole box. Without tanks there is nothing to judge
   // by, and the box is never crossed.
   return fuel.GetTankCount() > 0 && FuelRules::IsStale(*fuel.Get(0), staleMs);
}

void FuelBox::Draw(PainterGL* painter, const parameter::FuelLevel& fuel, float totalHeight, bool utf8Unit,
                   std::uint32_t staleMs, bool totalWithoutTanks) const
{
   const int t = fuel.GetTankCount();
   // The caller decides whether a box without tanks stays blank or still shows the total.
   if (t == 0 && !totalWithoutTanks) {
      return;
   }
   const int x1 = m_inner.left();
   const int y1 = m_inner.top();
   const int x2 = m_inner.right();
   const int y2 = m_inner.bottom();
   const int c = GetColumnWidth(t);
   // The width test skips the bars when the columns have no room; the total is still drawn.
   for (int j = 0; j < t && c > 0; ++j) {
      const parameter::Parameter& tank = *fuel.Get(j);
      const float v = tank.GetValueSystem(0);
      geometry::ThickLineSegment2D<float> bar;
      // The bar is a thick line along the middle of the column. It starts at the bottom and dy is
      // negative because y grows downwards: with y1 = 10 and y2 = 69 it is 60 pixels long.
      bar.x = static_cast<float>(GetColumnLeft(t, j) + c / 2);
      bar.y = static_cast<float>(y2);
      bar.dx = 0.0f;
      bar.dy = -static_cast<float>(y2 - y1 + 1);
      bar.halfThickness = static_cast<float>(c) / 2.0f;
      Commons::DrawBar(painter, bar, 0.0f, tank.GetBands().GetRelative(v),
                       Commons::GetColor(tank.GetBands().GetColorType(v)));
   }
   const parameter::Parameter& total = *fuel.GetTotal();
   // The total is read in the user's unit to match the signature drawn with it, and rounded to the
   // nearest whole number: 41.6 shows as 42.
   const float value = total.GetValueUser(0);
   // A marker reads as its short text, never as a number of litres.
   const std::string text = parameter::IsSpecial(value)
                             ? MiniFormat(total, 0)
                             : common::FormatInt(static_cast<std::int64_t>(std::floor(value + 0.5f)));
   const unit::Key key = total.GetUserUnit();
   const std::string unitText = utf8Unit ? unit::FormatterUtf8::GetSignature(key)
                                         : std::string(unit::GetSignature(key));
   const QPointF centre((x1 + x2) / 2, (y1 + y2) / 2);
   // Puts the text above the bars whatever the drawing order. The base layer must be restored
   // afterwards, or the cross and later drawing with this painter would land on the top layer.
   painter->SetTopLayer();
   painter->SetFont(totalHeight, Qt::black, 1.0f, Qt::black, -1.0f);
   // Number and unit share one anchor point with opposite vertical alignment, so they sit on
   // either side of the box's centre.
   painter->AddText(text, centre, 0.5f, 1.0f);
   painter->AddText(unitText, centre, 0.5f, 0.0f);
   painter->SetBaseLayer();
   if (IsStale(fuel, staleMs)) {
      painter->AddCross(QRectF(m_inner));
   }
}

// Fuel computer ---------------------------------------------------------------

FuelComp::FuelComp(const parameter::ParameterContainer& parameters, const item::AbstractSettingsSource* settings)
   : CellSlot(QStringLiteral("fuel-comp"), QRect()),
     m_flow(parameters.Find(can::Id::FuelFlowRate)),
     m_averageFlow(parameters.Find(MiniAverageFlowId)),
     m_endurance(parameters.Find(MiniEnduranceId)),
     m_range(parameters.Find(MiniRangeId)),
     m_fuel(&parameters.GetFuelLevel()),
     m_settings(settings)
{
}

const char* FuelComp::ModeName(int mode) noexcept
{
   static constexpr const char* acMode[] = {"Fixed", "Integ.", "Mov avg.", "Instant"};
   // A mode outside 0 to 3 gives an empty title instead of reading past the array.
   return mode >= 0 && mode < 4 ? acMode[mode] : "";
}

void FuelComp::Arrange()
{
   const int w = GetWidth();
   const int h = GetHeight();
   // Positions are integer percentages of the size, multiplied before dividing to keep precision.
   // A 300 by 100 slot gives title lines at 17 and 57 and columns at 10, 115 and 216.
   m_y1 = 17 * h / 100;
   m_y2 = 57 * h / 100;
   m_x1 = 10;
   m_x2 = w * 35 / 100 + 10;
   m_x3 = w * 72 / 100;
   const int left = m_x3 + 7;
   // The box takes 80% of the room left in the third column, but at most 30% of the height: at 300
   // by 100 that is min(59, 30) = 30 pixels.
   const int width = std::min((w - 10 - m_x3) * 80 / 100, h * 30 / 100);
   m_box.SetOuter(QRect(QPoint(left, 3 * m_y1 / 2), QPoint(left + width - 1, h - 2 * m_y1 + 3 * m_y1 / 2 - 1)));
}

QImage FuelComp::CreateBackground()
{
   // Must come first: the titles and the box below use the positions it sets.
   Arrange();
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), Qt::black);
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   // The mode title is part of the background image, so a changed mode shows only once the
   // background is built again. Without settings mode 0 is used.
   const int mode = m_settings != nullptr ? static_cast<int>(m_settings->GetFuelComputerMode()) : 0;
   p.drawText(QPoint(m_x1, m_y1), QStringLiteral("Current"));
   p.drawText(QPoint(m_x1, m_y2), QString::fromLatin1(ModeName(mode)));
   p.drawText(QPoint(m_x2, m_y1), QStringLiteral("Range"));
   p.drawText(QPoint(m_x2, m_y2), QStringLiteral("Endur."));
   p.drawText(QPoint(m_x3 + 5, m_y1), QStringLiteral("Fuel"));
   m_box.Paint(p);
   p.end();
   return image;
}

std::vector<Cell> FuelComp::GetCells() const
{
   const int h = GetHeight();
   const auto normal = static_cast<float>(Commons::GetFontHeight(FontSize::Medium));
   const int off = 24 * h / 100;
   const QPointF flowAt(m_x1 + 4, m_y1 + off);
   const QPointF averageAt(m_x1 + 4, m_y2 + off);
   const QPointF enduranceAt(m_x2 + 4, m_y2 + off);
   const QPointF rangeAt(m_x2 + 4, m_y1 + off);
   const auto left = static_cast<float>(m_x2 - 4);
   // Crosses in the middle column end here, 3 pixels short of the fuel box, whose outer edge is at
   // m_x3 + 7.
   const auto middle = static_cast<float>(m_x3 + 4);
   constexpr std::uint32_t limit = FuelRules::ComputerStaleMs;
   std::vector<Cell> cells;
   cells.push_back(MiniValue(FuelRules::FlowText(*m_flow), flowAt, normal, MiniCellRect(flowAt, normal, left),
                             FuelRules::IsStale(*m_flow, limit)));
   cells.push_back(MiniValue(FuelRules::FlowText(*m_averageFlow), averageAt, normal,
                             MiniCellRect(averageAt, normal, left), FuelRules::IsStale(*m_averageFlow, limit)));
   const FuelRules::Fonts fonts{normal, static_cast<float>(Commons::GetFontHeight(FontSize::Tiny)),
                                static_cast<float>(13 * h / 100)};
   FuelRules::AddEnduranceAndRange(cells, *m_endurance, *m_range, MiniReserve(m_settings), enduranceAt, rangeAt, fonts,
                                   MiniCellRect(enduranceAt, normal, middle), MiniCellRect(rangeAt, normal, middle),
                                   limit);
   return cells;
}

void FuelComp::Draw(PainterGL* painter)
{
   DrawBackgroundAndCells(painter);
   // The last argument leaves the box blank, without a total, when the aircraft has no tanks.
   m_box.Draw(painter, *m_fuel, static_cast<float>(Commons::GetFontHeight(FontSize::Small)), true,
              FuelRules::ComputerStaleMs, false);
}

// Slots of cells ----------------------------------------------------------------

void CellSlot::PrepareDraw(PainterGL* painter)
{
   // CreateBackground also computes the layout, so this call prepares the cell positions as well
   // as the image.
   m_image = painter->GetAtlas().AddImage(CreateBackground(), std::string());
}

void CellSlot::DrawBackgroundAndCells(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   // The image covers the whole slot, so it has to be drawn before the cells.
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_image);
   MiniAddCells(painter, GetCells());
}

// Flight time and fuel ----------------------------------------------------------

FlightTimeFuel::FlightTimeFuel(const parameter::ParameterContainer& parameters, bool withFuel)
   : CellSlot(QStringLiteral("fuel-time-fuel"), QRect(0, 0, 100, 100)),
     m_flightTime(parameters.Find(can::Id::FlyingTime)),
     m_localTime(parameters.Find(MiniLocalTimeId)),
     m_oat(parameters.Find(can::Id::OutsideAirTemperature)),
     m_fuel(&parameters.GetFuelLevel()),
     m_withFuel(withFuel)
{
}

void FlightTimeFuel::Arrange()
{
   const int w = GetWidth();
   const int h = GetHeight();
   const int ty = 18 * h / 100;
   // Right limit of the value rows: the full width, or the left part when the fuel box takes the
   // rest. At 200 by 100 with fuel it is 150 and the box starts at 152.
   m_limit = w;
   if (m_withFuel) {
      m_limit = w * 70 / 100 + 10;
      m_fuelTitle = ty;
      const int left = m_limit + 2;
      const int width = std::min((w - 10 - m_limit) * 80 / 100, h * 30 / 100);
      m_box.SetOuter(QRect(QPoint(left, 3 * ty / 2), QPoint(left + width - 1, h - 2 * ty + 3 * ty / 2 - 1)));
   }
   m_valueX = (m_limit - 20) * 35 / 100 + 20;
   // Three equal rows between 10-pixel margins: a height of 100 gives rows of 26 pixels at 10, 36
   // and 62, and the 2 pixels left over stay at the bottom.
   m_rowHeight = (h - 20) / 3;
   for (int i = 0; i < 3; ++i) {
      m_rows[i] = 10 + i * m_rowHeight;
   }
}

QImage FlightTimeFuel::CreateBackground()
{
   Arrange();
   QPainter p;
   QImage image = MiniFramedBackground(p, GetSize());
   if (m_withFuel) {
      p.drawText(QPoint(GetWidth() * 70 / 100 + 15, m_fuelTitle), QStringLiteral("Fuel"));
      m_box.Paint(p);
      p.setPen(Qt::white);
   }
   static constexpr const char* titles[] = {"F. Time", "L. Time", "OAT"};
   p.setBrush(Qt::NoBrush);
   for (int i = 0; i < 3; ++i) {
      // Titles are right-aligned and end 10 pixels before the value column, so the two never
      // touch.
      p.drawText(QRect(QPoint(10, m_rows[i]), QPoint(m_valueX - 11, m_rows[i] + m_rowHeight - 1)),
                 Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(titles[i]));
   }
   p.end();
   return image;
}

std::vector<Cell> FlightTimeFuel::GetCells() const
{
   // The order must match the titles in CreateBackground, and index 2 must stay the temperature
   // because it alone is formatted with type 1.
   const parameter::Parameter* values[] = {m_flightTime, m_localTime, m_oat};
   std::vector<Cell> cells;
   for (int i = 0; i < 3; ++i) {
      const parameter::Parameter& p = *values[i];
      // The middle of the row, matched by the vertical alignment of 0.5 set below: a row from 36
      // to 61 gives 48.
      const QPointF at(m_valueX, (2 * m_rows[i] + m_rowHeight - 1) / 2);
      const QRectF row(QPointF(m_valueX, m_rows[i]), QPointF(m_limit - 4, m_rows[i] + m_rowHeight - 1));
      Cell c = MiniValue(MiniFormat(p, i == 2 ? 1 : 0), at, 18.0f, row, FuelRules::IsStale(p, common::FreshMs));
      c.ay = 0.5f;
      cells.push_back(c);
   }
   return cells;
}

void FlightTimeFuel::Draw(PainterGL* painter)
{
   DrawBackgroundAndCells(painter);
   if (m_withFuel) {
      // Unlike the fuel computer, this box shows the total even when there are no tanks, and it
      // goes stale by the common freshness limit.
      m_box.Draw(painter, *m_fuel, 16.0f, false, common::FreshMs, true);
   }
}

// Fuel computer with hours and electrics -----------------------------------------

FuelCompTotEl::FuelCompTotEl(const parameter::ParameterContainer& parameters,
                             const item::AbstractSettingsSource* settings)
   : CellSlot(QStringLiteral("fuel-comp-tot-el"), QRect()),
     m_hours(parameters.Find(can::Id::EngineTotalTime)),
     m_averageFlow(parameters.Find(MiniAverageFlowId)),
     m_endurance(parameters.Find(MiniEnduranceId)),
     m_range(parameters.Find(MiniRangeId)),
     m_voltage(parameters.Find(can::Id::Voltage)),
     m_current(parameters.Find(can::Id::Current)),
     m_settings(settings)
{
}

void FuelCompTotEl::Arrange()
{
   const int w = GetWidth();
   const int h = GetHeight();
   m_y1 = 18 * h / 100;
   m_y2 = 58 * h / 100;
   m_x1 = 10;
   m_x2 = w * 35 / 100 + 10;
   m_x3 = w * 72 / 100 + 1;
}

QImage FuelCompTotEl::CreateBackground()
{
   Arrange();
   QPainter p;
   QImage image = MiniFramedBackground(p, GetSize());
   p.drawText(QPoint(m_x1, m_y1), QStringLiteral("Hours"));
   p.drawText(QPoint(m_x1, m_y2), QStringLiteral("Average"));
   p.drawText(QPoint(m_x2, m_y1), QStringLiteral("Range"));
   p.drawText(QPoint(m_x2, m_y2), QStringLiteral("Endur."));
   p.drawText(QPoint(m_x3, m_y1), QStringLiteral("Voltage"));
   p.drawText(QPoint(m_x3, m_y2), QStringLiteral("Current"));
   p.end();
   return image;
}

std::vector<Cell> FuelCompTotEl::GetCells() const
{
   const int w = GetWidth();
   const int h = GetHeight();
   const auto normal = static_cast<float>(0.16 * h);
   const int off = 21 * h / 100;
   const QPointF hoursAt(m_x1 + 4, m_y1 + off);
   const QPointF averageAt(m_x1 + 4, m_y2 + off);
   const QPointF enduranceAt(m_x2 + 4, m_y2 + off);
   const QPointF rangeAt(m_x2 + 4, m_y1 + off);
   const QPointF voltageAt(m_x3 + 4, m_y1 + off);
   const QPointF currentAt(m_x3 + 4, m_y2 + off);
   const auto left = static_cast<float>(m_x2 - 4);
   // The third column holds text, so the middle crosses stop 4 pixels before it.
   const auto middle = static_cast<float>(m_x3 - 4);
   const auto right = static_cast<float>(w - 4);
   std::vector<Cell> cells;
   cells.push_back(MiniValue(MiniFormat(*m_hours, 0), hoursAt, normal, MiniCellRect(hoursAt, normal, left),
                             FuelRules::IsStale(*m_hours, common::FreshMs)));
   // The average flow, endurance and range use the fuel computer's stale limit; hours, voltage and
   // current use the common freshness limit.
   cells.push_back(MiniValue(FuelRules::FlowText(*m_averageFlow), averageAt, normal,
                             MiniCellRect(averageAt, normal, left),
                             FuelRules::IsStale(*m_averageFlow, FuelRules::ComputerStaleMs)));
   const FuelRules::Fonts fonts{normal, static_cast<float>(0.12 * h), static_cast<float>(15 * h / 100)};
   FuelRules::AddEnduranceAndRange(cells, *m_endurance, *m_range, MiniReserve(m_settings), enduranceAt, rangeAt, fonts,
                                   MiniCellRect(enduranceAt, normal, middle), MiniCellRect(rangeAt, normal, middle),
                                   FuelRules::ComputerStaleMs);
   cells.push_back(MiniValue(MiniFormat(*m_voltage, 1), voltageAt, normal, MiniCellRect(voltageAt, normal, right),
                             FuelRules::IsStale(*m_voltage, common::FreshMs)));
   cells.push_back(MiniValue(MiniFormat(*m_current, 1), currentAt, normal, MiniCellRect(currentAt, normal, right),
                             FuelRules::IsStale(*m_current, common::FreshMs)));
   return cells;
}

void FuelCompTotEl::Draw(PainterGL* painter)
{
   DrawBackgroundAndCells(painter);
}

} // namespace panel::minibar
