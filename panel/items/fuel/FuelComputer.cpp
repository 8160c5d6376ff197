/*
 * Shows the fuel computer as two alternating pages of three rows: flow figures on one, range,
 * endurance and reserve on the other. Draw asks UpdatePage for the page, GetRows turns it into
 * texts, colours and crosses, and each row goes into a rectangle that Arrange has set. The page
 * and the time of its last switch are the state carried from frame to frame; a touch only changes
 * that time. PrepareDraw has to run before Draw, as it sets the rows and paints the caption.
 */
#include "panel/items/fuel/FuelComputer.h"

#include "foundation/text/Format.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterFunction.h"

#include <QPainter>

#include <cmath>

namespace panel::item::param {

namespace {

// The fuel computer's values, computed by the model.
constexpr can::Id RangeId = can::Id::Range;
constexpr can::Id EnduranceId = can::Id::Endurance;
constexpr can::Id AverageFlowId = can::Id::AverageFuelFlow;
constexpr can::Id FuelUsedId = can::Id::FuelUsed;

} // namespace

// The parameters are looked up once and kept as plain pointers, so the container has to outlive
// the item, and so do the settings if given. The page time starts now, which gives the first page
// its full duration.
FuelComputer::FuelComputer(Arrangement arrangement, const parameter::ParameterContainer& parameters,
                           const AbstractSettingsSource* settings)
   : AbstractItem(QStringLiteral("fuel-comp"), QRect()),
     m_averageFlow(parameters.Find(AverageFlowId)),
     m_flow(parameters.Find(can::Id::FuelFlowRate)),
     m_used(parameters.Find(FuelUsedId)),
     m_range(parameters.Find(RangeId)),
     m_endurance(parameters.Find(EnduranceId)),
     m_settings(settings),
     m_pageSwitch(common::GetMonotonicMs()),
     m_arrangement(arrangement)
{
   SetEditable(true);
   SetAspectRatio(arrangement == Arrangement::Wide ? 2.7f : 0.41f);
}

QString FuelComputer::GetStripKind() const
{
   return QStringLiteral("fuel-comp");
}

std::vector<can::Id> FuelComputer::GetStripParameters() const
{
   return {};
}

bool FuelComputer::OnTouch(const QPoint&)
{
   // Dates the last switch back by a whole page time, so the next UpdatePage turns the page at
   // once and starts a full period for the new one.
   m_pageSwitch = common::GetMonotonicMs() - PageMs;
   return true;
}

std::string FuelComputer::Format(const parameter::Parameter* parameter)
{
   return vazu::format::ToString(*parameter, 0, unit::FormatType{0});
}

std::string FuelComputer::FormatUsed(float used)
{
   // 9.5 keeps one decimal; from 10 on there are none.
   return common::FormatFloat(used, used < 10.0f ? 1 : 0);
}

std::string FuelComputer::FormatReserve(int reserveSeconds)
{
   // Whole minutes, rounded down: 1800 s gives "+30 min", 1799 s gives "+29 min".
   return '+' + std::to_string(reserveSeconds / 60) + " min";
}

const char* FuelComputer::ModeLabel(::option::FuelComputer::Mode mode) noexcept
{
   switch (mode) {
   case ::option::FuelComputer::Mode::Fixed: return "Fix.";
   case ::option::FuelComputer::Mode::Integral: return "Int";
   case ::option::FuelComputer::Mode::MovingAverage: return "MAvg";
   case ::option::FuelComputer::Mode::Instant: return "Inst";
   }
   // Reached only by a value outside the listed modes; the row then has no label.
   return "";
}

bool FuelComputer::IsStale(const parameter::Parameter* parameter) const
{
   return common::GetMonotonicMs() - parameter->GetTimeStamp(0) > StaleMs;
}

int FuelComputer::UpdatePage()
{
   const std::uint32_t now = common::GetMonotonicMs();
   // True from exactly PageMs on, so a touch takes effect even when the next frame falls in the
   // same millisecond. Since the switch time becomes now, a long pause in drawing turns the page
   // once and not once per missed period.
   if (now - m_pageSwitch > PageMs - 1) {
      m_pageSwitch = now;
      m_page = !m_page;
   }
   return GetPage();
}

std::array<FuelComputer::Row, 3> FuelComputer::GetRows(int page) const
{
   std::array<Row, 3> rows;
   if (page == 0) {
      // Without settings the mode counts as Fixed, and further down the reserve counts as 0.
      const ::option::FuelComputer::Mode mode = m_settings != nullptr ? m_settings->GetFuelComputerMode()
                                                                      : ::option::FuelComputer::Mode::Fixed;
      rows[0].label = "Cur.";
      rows[0].value = Format(m_flow);
      rows[0].crossed = IsStale(m_flow);
      rows[1].label = ModeLabel(mode);
      rows[1].value = Format(m_averageFlow);
      rows[1].crossed = IsStale(m_averageFlow);
      rows[2].label = "Used";
      rows[2].value = FormatUsed(m_used->GetValueUser(0));
      rows[2].crossed = IsStale(m_used);
      return rows;
   }
   const float reserve = m_settings != nullptr ? m_settings->GetEnduranceReserve() : 0.0f;
   // Endurance is counted down to the reserve, in seconds, and goes negative once the reserve is
   // being used. Rounding to the nearest second keeps -0.4 at 0, which is still normal, while -0.6
   // becomes -1 and turns the page red. With a reserve of 1800 and n = -600, the endurance row
   // shows the remaining 1200 s.
   const int n = static_cast<int>(std::floor(m_endurance->GetValueSystem(0) + 0.5f));
   const int r = static_cast<int>(reserve);
   rows[0].label = "Range";
   rows[1].label = "End.";
   rows[2].label = "Res.";
   rows[0].value = Format(m_range);
   rows[2].valueSize = FontSize::Small;
   rows[2].valueAlignY = 0.8f;
   if (n >= 0) {
      rows[1].value = Format(m_endurance);
      rows[2].value = FormatReserve(r);
   } else {
      // Below the reserve: what is left of it, all in red.
      rows[1].value = parameter::Format(static_cast<float>(r + n), parameter::Function::Endurance, unit::key::s);
      rows[2].value = "None";
      for (Row& row : rows) {
         row.colour = Qt::red;
      }
   }
   rows[0].crossed = IsStale(m_range);
   // The reserve row depends on the endurance value, so both go stale together.
   rows[1].crossed = rows[2].crossed = IsStale(m_endurance);
   return rows;
}

void FuelComputer::Arrange()
{
   if (m_arrangement == Arrangement::Wide) {
      return; // the strip never places it so; no rows
   }
   QRect graphic;
   QRect value;
   AbstractParam::ArrangeRects(m_arrangement, QRect(0, 0, GetWidth(), GetHeight()), graphic, value, m_caption);
   // The rows take the space of graphic and value together. The division drops the remainder: a
   // height of 100 gives three rows of 33 and leaves one pixel at the bottom.
   const QRect u = graphic.united(value);
   const int e = u.height() / 3;
   for (int k = 0; k < 3; ++k) {
      m_rows[static_cast<std::size_t>(k)] = QRect(u.left(), u.top() + k * e, u.width(), e);
   }
}

QImage FuelComputer::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), Qt::transparent);
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   // Only the caption is painted in advance; the row labels change with the page and are drawn in
   // each frame.
   p.drawText(m_caption, Qt::AlignCenter, QStringLiteral("Fuel C."));
   p.end();
   return image;
}

void FuelComputer::PrepareDraw(PainterGL* painter)
{
   Arrange();
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
}

void FuelComputer::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   // UpdatePage can turn the page, so it is called once per frame and all three rows come from the
   // same page.
   const std::array<Row, 3> rows = GetRows(UpdatePage());
   for (std::size_t k = 0; k < rows.size(); ++k) {
      const Row& row = rows[k];
      const QRectF rect(m_rows[k]);
      Commons::UseFont(painter, FontSize::Small, row.colour, 1.0f, QColor(), -1.0f);
      painter->AddText(row.label, rect, 0.5f, 0.0f);
      // Set again after the label, because the value may have a size of its own, as the reserve
      // does.
      Commons::UseFont(painter, row.valueSize, row.colour, 1.0f, QColor(), -1.0f);
      painter->AddText(row.value, rect, 0.5f, row.valueAlignY);
      if (row.crossed) {
         painter->AddCross(rect);
      }
   }
}

} // namespace panel::item::param
