/*
 * Draws trim and flap positions as tags moved along tapes, with arrows for servo torque. In both
 * items PrepareDraw lays out the tape first, then renders backgrounds and tags into the atlas and
 * keeps their ids; Draw only places those images by the current values. Tag rectangles are stored
 * centred on zero along the direction of travel, so moving one by a tape position centres it
 * there. The two items treat stale values differently: the vertical one crosses the tag, the
 * horizontal one leaves it out.
 */
#include "panel/gauges/modern/Trims.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "state/flight/TorqueStatus.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QImage>
#include <QPainter>

namespace panel::item {

namespace {

constexpr float TrimTipAngle = 2.0943952f; // 120 degrees

// The square cap extends each line by half the pen width, which closes the corners where the end
// marks meet the tape line.
QPen TrimPen()
{
   return QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The torque class of a servo's nibble in the status word, none while the
// status is old: an arrow from a dead report is no torque.
vazu::autopilot::TorqueStatus TrimTorque(const AbstractAutopilotSource* autopilot, int shift)
{
   if (autopilot == nullptr) {
      return vazu::autopilot::TorqueStatus::None;
   }
   // One copy serves both the age test and the word, so the two belong to the same report.
   const auto status = autopilot->GetStatus();
   if (!status.IsFresh()) {
      return vazu::autopilot::TorqueStatus::None;
   }
   // Brings the servo's nibble down to bit 0; higher nibbles stay above it. A word of 0x00320000
   // gives 0x3 for a shift of 20 and 0x32 for 16.
   return vazu::autopilot::ToTorqueStatus(status.value.words[0] >> shift);
}

int TrimsToAtlas(PainterGL* painter, const QImage& image)
{
   return painter->GetAtlas().AddImage(image, std::string());
}

} // namespace

QImage CreateTag(QSize size, TipPosition tip, const char* text)
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, size, Qt::transparent);
   const auto [polygon, box] = modern::MakePointerPolygon(QSizeF(size), tip, TrimTipAngle);
   p.setPen(Qt::NoPen);
   p.setBrush(QColor(0xc8, 0xc8, 0xc8));
   p.drawPolygon(polygon);
   Commons::UseFont(p, FontSize::Small, Qt::black, false);
   // Centred on the box without its tip, as the centre of the whole image would push the letter
   // towards the tip.
   Commons::DrawText(p, box.center(), QString::fromLatin1(text), QPointF(0.5, 0.5));
   p.end();
   return image;
}

int PrepareTag(PainterGL* painter, QSize size, TipPosition tip, const char* text)
{
   return TrimsToAtlas(painter, CreateTag(size, tip, text));
}

// VerticalTrims -----------------------------------------------------------------

VerticalTrims::VerticalTrims(const parameter::ParameterContainer& parameters, const AbstractFlightSource* flight,
                             const AbstractAutopilotSource* autopilot)
   : AbstractItem(QStringLiteral("ver-trims"), QRect()),
     m_flap(parameters.Find(can::Id::FlapsPosition)),
     m_elevator(parameters.Find(can::Id::ElevatorTrimPosition)),
     m_flight(flight),
     m_autopilot(autopilot)
{
}

void VerticalTrims::PrepareDraw(PainterGL* painter)
{
   const int w = GetWidth();
   const int h = GetHeight();
   m_half = w / 2;
   const float l = 1.6f * static_cast<float>(Commons::GetFontHeight(FontSize::Small));
   m_topLabel = QRectF(0, 0, m_half, l);
   // The labels take a band at each end: with h = 201 and l = 16 the tape runs from 16 to 184, and
   // the bottom label from 184 to 201.
   m_tape = QRectF(0, l, m_half, h - 1 - 2 * l);
   m_bottomLabel = QRectF(0, h - 1 - l, m_half, l + 1);
   const QSize tag = modern::GetTrimTagSize();
   m_flapTag = QRectF(1, -tag.height() / 2.0, tag.width(), tag.height());
   // Measured from the left edge of the elevator's own half; GetElevatorTagRect and Draw add
   // m_half.
   m_elevatorTag = QRectF(m_half - 1 - tag.width(), -tag.height() / 2.0, tag.width(), tag.height());
   // Needs m_tape and the label rectangles set above. The flap stops are painted into this image,
   // so a change in them shows only after another PrepareDraw.
   m_flapBackground = PrepareFlapBackground(painter);
   m_elevatorBackground = PrepareElevBackground(painter);
   m_flapTagId = PrepareFlapTag(painter, tag);
   m_elevatorTagId = PrepareElevTag(painter, tag);
   m_arrows = modern::PrepareTorqueArrows(painter, 1.2f * static_cast<float>(tag.width()));
}

// Stops are fractions of the tape. The first and last are skipped, as the background marks the
// tape ends anyway. On a tape from 16 to 184, stops 0, 0.25, 0.5 and 1 give rows 58 and 100. The
// rows are meaningful only once PrepareDraw has set the tape.
std::vector<int> VerticalTrims::GetStopRows() const
{
   std::vector<int> rows;
   const std::vector<float> stops = m_flight != nullptr ? m_flight->GetFlapStops() : std::vector<float>();
   if (stops.size() <= 2) {
      return rows;
   }
   const auto top = static_cast<int>(m_tape.top());
   const auto bottom = static_cast<int>(m_tape.bottom());
   for (std::size_t i = 1; i + 1 < stops.size(); ++i) {
      // Adding 0.5 before the cast rounds to the nearest row.
      rows.push_back(static_cast<int>(static_cast<unsigned>(top + stops[i] * (bottom - top) + 0.5f)));
   }
   return rows;
}

int VerticalTrims::PrepareFlapBackground(PainterGL* painter) const
{
   return PrepareBackground(painter, true);
}

int VerticalTrims::PrepareElevBackground(PainterGL* painter) const
{
   return PrepareBackground(painter, false);
}

// The tip points right, towards the tape line at 0.9 of the half; the elevator's tag mirrors this.
int VerticalTrims::PrepareFlapTag(PainterGL* painter, QSize size)
{
   return PrepareTag(painter, size, TipPosition::Right, "F");
}

int VerticalTrims::PrepareElevTag(PainterGL* painter, QSize size)
{
   return PrepareTag(painter, size, TipPosition::Left, "E");
}

int VerticalTrims::PrepareBackground(PainterGL* painter, bool flap) const
{
   return TrimsToAtlas(painter, CreateBackground(flap));
}

QImage VerticalTrims::CreateBackground(bool flap) const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, QSize(m_half, GetHeight()), modern::GetDarkBackColor());
   p.setPen(TrimPen());
   // With a half of 40 pixels the flap line is at 36 and the elevator line at 4, which leaves the
   // rest of each half for the tag.
   const int x0 = static_cast<int>((flap ? 0.9 : 0.1) * m_half);
   const auto yT = static_cast<int>(m_tape.top());
   const auto yB = static_cast<int>(m_tape.bottom());
   const int end = static_cast<int>(Commons::GetPixel(10.0f));
   const int mark = static_cast<int>(Commons::GetPixel(6.0f));
   // Turns the end marks towards the tag's side of the line.
   const int dir = flap ? -1 : 1;
   p.drawLine(x0, yT, x0, yB);
   p.drawLine(x0 + dir * end, yT, x0, yT);
   p.drawLine(x0 + dir * end, yB, x0, yB);
   if (flap) {
      for (const int y : GetStopRows()) {
         p.drawLine(x0 - mark, y, x0, y);
      }
   } else {
      // The middle mark is the place of zero elevator trim, see GetElevatorTagRect.
      const int yM = (yT + yB) / 2;
      p.drawLine(x0, yM, x0 + mark, yM);
   }
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   const QPointF fractions(flap ? 1.0 : 0.0, 0.5);
   Commons::DrawText(p, QPointF(x0, m_topLabel.center().y()), flap ? QStringLiteral("0") : QStringLiteral("DN"),
                     fractions);
   Commons::DrawText(p, QPointF(x0, m_bottomLabel.center().y()), flap ? QStringLiteral("F") : QStringLiteral("UP"),
                     fractions);
   p.end();
   return image;
}

// Zero is the top of the tape and 1 the bottom, the same scale as the stop rows: on a tape from 16
// to 184, 0.5 centres the tag at 100, on the row of a 0.5 stop.
QRectF VerticalTrims::GetFlapTagRect() const
{
   const float f = m_flap->GetValueSystem(0);
   return m_flapTag.translated(0, m_tape.top() + f * m_tape.height());
}

// Maps -1 to the top ("DN") and +1 to the bottom ("UP"): on a tape from 16 to 184, zero gives 16 +
// 0.5 * 168 = 100.
QRectF VerticalTrims::GetElevatorTagRect() const
{
   const float e = m_elevator->GetValueSystem(0);
   return m_elevatorTag.translated(m_half, m_tape.top() + (e + 1.0f) * 0.5f * m_tape.height());
}

void VerticalTrims::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const bool flapFresh = m_flap->IsFresh(0);
   const bool elevatorFresh = m_elevator->IsFresh(0);
   // One fresh value is enough to draw both tapes; the stale one then gets its cross below.
   if (!flapFresh && !elevatorFresh) {
      return;
   }
   const float h = static_cast<float>(GetHeight());
   painter->AddImage(QRectF(0, 0, m_half, h), m_flapBackground);
   const QRectF flapTag = GetFlapTagRect();
   painter->AddImage(flapTag, m_flapTagId);
   painter->AddImage(QRectF(m_half, 0, m_half, h), m_elevatorBackground);
   const QRectF elevatorTag = GetElevatorTagRect();
   painter->AddImage(elevatorTag, m_elevatorTagId);
   // A stale tag stays at its last value under a cross: never a live position.
   if (!flapFresh) {
      painter->AddCross(flapTag);
   }
   if (!elevatorFresh) {
      painter->AddCross(elevatorTag);
   }
   // The arrow stays at the middle of the tape, in the elevator tag's column, and does not follow
   // the tag. TrimTorque checks the age of the autopilot status itself, so the arrow does not
   // depend on the elevator value being fresh. The image order is moderate, then strong: yellow
   // before red.
   modern::DrawTorqueArrow(
      painter, m_arrows.rect,
      QPointF(m_half + m_elevatorTag.x() + m_elevatorTag.width() / 2, m_tape.top() + m_tape.height() / 2),
      TrimTorque(m_autopilot, 20), vazu::autopilot::Axis::Pitch, m_arrows.yellow, m_arrows.red);
}

// HorizontalTrims ---------------------------------------------------------------

HorizontalTrims::HorizontalTrims(const parameter::ParameterContainer& parameters,
                                 const AbstractAutopilotSource* autopilot)
   : AbstractItem(QStringLiteral("ver-trims"), QRect()),
     m_aileron(parameters.Find(can::Id::AileronsTrimPosition)),
     m_rudder(parameters.Find(can::Id::RudderTrimPosition)),
     m_autopilot(autopilot)
{
}

void HorizontalTrims::PrepareDraw(PainterGL* painter)
{
   const int w = GetWidth();
   const int h = GetHeight();
   // Room for the "L" and "R" labels at the ends: a font height of 10 gives 13, so a width of 200
   // leaves a tape from 13 to 187.
   const int m = static_cast<int>(1.3f * static_cast<float>(Commons::GetFontHeight(FontSize::Small)));
   m_tape = QRectF(m, 0, w - 2 * m, h);
   const QSize flat = modern::GetTrimTagSize();
   // These tags point up or down, so width and height of the common tag size are swapped.
   const QSize tag(flat.height(), flat.width());
   m_aileronTag = QRectF(-tag.width() / 2, 1, tag.width(), tag.height());
   m_rudderTag = QRectF(-tag.width() / 2, h - 1 - tag.height(), tag.width(), tag.height());
   m_background = PrepareBackground(painter);
   m_aileronTagId = PrepareAileronTag(painter, tag);
   m_rudderTagId = PrepareRudderTag(painter, tag);
   m_arrows = modern::PrepareTorqueArrows(painter, static_cast<float>(flat.width()));
}

// The aileron tag sits at the top edge with its tip down and the rudder tag at the bottom edge
// with its tip up, so both point at the line between them.
int HorizontalTrims::PrepareAileronTag(PainterGL* painter, QSize size)
{
   return PrepareTag(painter, size, TipPosition::Bottom, "A");
}

int HorizontalTrims::PrepareRudderTag(PainterGL* painter, QSize size)
{
   return PrepareTag(painter, size, TipPosition::Top, "R");
}

int HorizontalTrims::PrepareBackground(PainterGL* painter) const
{
   return TrimsToAtlas(painter, CreateBackground());
}

QImage HorizontalTrims::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), modern::GetDarkBackColor());
   const auto x1 = static_cast<int>(m_tape.left());
   const auto x2 = static_cast<int>(m_tape.right());
   const int yM = GetHeight() / 2;
   // The middle mark stands for zero trim, where the mapping in Draw puts a value of 0.
   const int xM = (x1 + x2) / 2;
   const int t10 = static_cast<int>(Commons::GetPixel(10.0f));
   const int t6 = static_cast<int>(Commons::GetPixel(6.0f));
   p.setPen(TrimPen());
   p.drawLine(x1, yM, x2, yM);
   p.drawLine(x1, yM - t10, x1, yM + t10);
   p.drawLine(x2, yM - t10, x2, yM + t10);
   p.drawLine(xM, yM - t6, xM, yM + t6);
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   // Centres the letter in the margin: with x1 = 13 and x2 = 187 the labels sit at 7 and 193.
   Commons::DrawText(p, QPointF(x1 - x1 / 2, yM), QStringLiteral("L"), QPointF(0.5, 0.5));
   Commons::DrawText(p, QPointF(x2 + x1 / 2, yM), QStringLiteral("R"), QPointF(0.5, 0.5));
   p.end();
   return image;
}

void HorizontalTrims::Draw(PainterGL* painter)
{
   const bool aileronFresh = m_aileron->IsFresh(0);
   const bool rudderFresh = m_rudder->IsFresh(0);
   // Leaves before the base class draws, so with both values stale this item adds nothing;
   // VerticalTrims calls the base first.
   if (!aileronFresh && !rudderFresh) {
      return;
   }
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   // Maps -1 to the left end and +1 to the right: on a tape from 13 to 187, 0 gives 100 and 0.5
   // gives 143.5.
   const auto at = [this](float v) { return static_cast<float>(m_tape.left() + (v + 1.0f) * 0.5f * m_tape.width()); };
   if (aileronFresh) {
      const QRectF tag = m_aileronTag.translated(at(m_aileron->GetValueSystem(0)), 0);
      painter->AddImage(tag, m_aileronTagId);
      // Drawn only along with a fresh aileron value. It stays at the middle of the tape; just its
      // height comes from the tag, which moves sideways only.
      modern::DrawTorqueArrow(painter, m_arrows.rect,
                              QPointF(m_tape.left() + m_tape.width() / 2, tag.top() + tag.height() / 2),
                              TrimTorque(m_autopilot, 16), vazu::autopilot::Axis::Roll, m_arrows.yellow, m_arrows.red);
   }
   if (rudderFresh) {
      painter->AddImage(m_rudderTag.translated(at(m_rudder->GetValueSystem(0)), 0), m_rudderTagId);
   }
}

} // namespace panel::item
