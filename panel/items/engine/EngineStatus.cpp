/*
 * Renders an engine status object as two lane lights, a status text and a generator number over a
 * prepared background. PrepareDraw lays out the rectangles, paints the fixed labels into an atlas
 * image and loads the lamp icons; Draw adds what changes from frame to frame. The status object
 * may turn up late, so both look for it while m_status is null, and Draw then repaints the
 * background. Once found, the pointer is kept and not asked for again, so the object must outlive
 * its use by this item.
 */
#include "panel/items/engine/EngineStatus.h"

#include "app/base/Pixmaps.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "panel/items/utils/Blink.h"
#include "state/engine/AbstractEngineSource.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace panel::item {

namespace {

using vazu::engine::Lane;
using vazu::engine::Mode;

// Both corners are inclusive, so an area that ends right before x = t has t - 1 as its right edge.
QRect Corners(int left, int top, int right, int bottom)
{
   return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A string_view need not end in a null character, so the length is passed along.
QString Utf8(std::string_view text)
{
   return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

constexpr QColor GeneratorDark(20, 20, 20);
constexpr QColor GeneratorRed(250, 30, 30);

} // namespace

EngineStatusBase::EngineStatusBase(param::Arrangement arrangement, const vazu::engine::AbstractEngineSource* engine,
                                   AbstractEngineStatusActions* actions)
   : AbstractItem(QStringLiteral("engine-status"), QRect()),
     m_engine(engine),
     m_actions(actions),
     m_arrangement(arrangement)
{
   m_value = m_label = m_lane1 = m_lane1Title = m_lane2 = m_lane2Title = QRect(0, 0, 0, 0);
   SetAspectRatio(arrangement == param::Arrangement::Wide ? 2.7f : 0.5f);
}

QString EngineStatusBase::GetStripKind() const
{
   return QStringLiteral("engine-status");
}

std::vector<can::Id> EngineStatusBase::GetStripParameters() const
{
   return {};
}

const vazu::engine::AbstractEngineStatus* EngineStatusBase::FindStatus() const
{
   return m_engine != nullptr ? m_engine->GetEngineStatus() : nullptr;
}

// The narrow arrangements cap the width derived from the height, so a tall strip does not make the
// item too broad.
int EngineStatusBase::SuggestWidth(int height) const
{
   const int width = AbstractItem::SuggestWidth(height);
   if (m_arrangement == param::Arrangement::Wide) {
      return width;
   }
   return std::min(width, Commons::GetPixel(60));
}

bool EngineStatusBase::OnTouch(const QPoint&)
{
   // Asks the source directly instead of testing m_status, so a touch works even before a Draw has
   // picked up a new status object. The touch is consumed either way.
   if (FindStatus() != nullptr && m_actions != nullptr) {
      m_actions->ShowEngineStatus();
   }
   return true;
}

void EngineStatusBase::Arrange()
{
   const int w = GetWidth();
   const int h = GetHeight();
   if (m_arrangement == param::Arrangement::Wide) {
      // Three columns: lane 1, lane 2, then label above value. With w = 270 and h = 100, t is 90
      // and q is 40: the lanes cover x 0..89 and 90..179, the label x 180..269 and y 0..39, the
      // value y 39..98. The last column is measured from the right edge, so pixels left over by
      // the division fall between it and lane 2.
      const int t = w / 3;
      const int q = qRound(0.4 * h);
      m_lane1 = Corners(0, 0, t - 1, h - 1);
      m_lane1Title = Corners(0, 0, t - 1, q - 1);
      m_lane2 = Corners(t, 0, 2 * t - 1, h - 1);
      m_lane2Title = Corners(t, 0, 2 * t - 1, q - 1);
      m_label = Corners(w - t, 0, w - 1, q - 1);
      m_value = Corners(w - t, q - 1, w - 1, h - 2);
      return;
   }
   QRect graphic;
   param::AbstractParam::ArrangeRects(m_arrangement, QRect(0, 0, w, h), graphic, m_value, m_label);
   // The lanes are stacked here and share one row. For a graphic with rows 0..99, half is 50 and t
   // is 16: lane 1 has rows 0..49, lane 2 has 49..99, and their titles take 0..15 and 49..64.
   const int half = graphic.height() / 2;
   const int t = half / 3;
   m_lane1 = Corners(graphic.left(), graphic.top(), graphic.right(), graphic.top() + half - 1);
   m_lane2 = Corners(graphic.left(), graphic.top() + half - 1, graphic.right(), graphic.bottom());
   m_lane1Title = Corners(m_lane1.left(), m_lane1.top(), m_lane1.right(), m_lane1.top() + t - 1);
   m_lane2Title = Corners(m_lane2.left(), m_lane2.top(), m_lane2.right(), m_lane2.top() + t - 1);
}

// Uses the rectangles as they stand, so Arrange must have run for the current size. Only the texts
// that stay fixed belong here; the status text and lights are added in Draw.
QImage EngineStatusBase::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), Qt::transparent);
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   if (m_status != nullptr) {
      p.drawText(m_label, Qt::AlignCenter, Utf8(m_status->GetStatusLabel()));
      p.drawText(m_lane1Title, Qt::AlignCenter, Utf8(m_status->GetLaneText(Lane::A)));
      p.drawText(m_lane2Title, Qt::AlignCenter, Utf8(m_status->GetLaneText(Lane::B)));
   } else {
      p.drawText(m_label, Qt::AlignCenter, QStringLiteral("No status"));
      p.drawText(m_lane1Title, Qt::AlignCenter, QStringLiteral("N/A"));
      p.drawText(m_lane2Title, Qt::AlignCenter, QStringLiteral("N/A"));
   }
   p.end();
   return image;
}

void EngineStatusBase::PrepareDraw(PainterGL* painter)
{
   if (m_status == nullptr) {
      m_status = FindStatus();
   }
   Arrange();
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   m_green = painter->AddToAtlas(pixmap::Id::LightIconGreen, std::string());
   m_red = painter->AddToAtlas(pixmap::Id::LightIconRed, std::string());
   m_yellow = painter->AddToAtlas(pixmap::Id::LightIconYellow, std::string());
   m_gray = painter->AddToAtlas(pixmap::Id::LightIconGray, std::string());
}

// Any mode not listed, OK included, comes out green, unlike the lane lamps, where an unlisted mode
// turns gray.
QColor EngineStatusBase::StatusColour(Mode mode) noexcept
{
   switch (mode) {
   case Mode::Inactive: return QColor(200, 200, 200);
   case Mode::Caution: return QColor(255, 220, 10);
   case Mode::Warning: return QColor(250, 30, 30);
   default: return QColor(50, 180, 30);
   }
}

int EngineStatusBase::GetLaneIcon(Mode mode, bool blinkOn) noexcept
{
   using pixmap::Id;
   switch (mode) {
   case Mode::OK: return static_cast<int>(Id::LightIconGreen);
   case Mode::Warning: return static_cast<int>(Id::LightIconRed);
   // Caution alternates between yellow and green with the blink phase, while a warning stays
   // steadily red.
   case Mode::Caution: return static_cast<int>(blinkOn ? Id::LightIconYellow : Id::LightIconGreen);
   default: return static_cast<int>(Id::LightIconGray);
   }
}

// Translates a pixmap id from GetLaneIcon into the atlas id stored by PrepareDraw; the two kinds
// of number are not interchangeable.
int EngineStatusBase::IconId(int pixmap) const
{
   switch (static_cast<pixmap::Id>(pixmap)) {
   case pixmap::Id::LightIconGreen: return m_green;
   case pixmap::Id::LightIconRed: return m_red;
   case pixmap::Id::LightIconYellow: return m_yellow;
   default: return m_gray;
   }
}

QRectF EngineStatusBase::GetLight(int lane) const
{
   // Sized from lane 1 for both lanes, so the lamps stay equal even if the areas differ by a row.
   // For a 90 by 100 area the side is 42 and the centre lies at 70 percent of the height, giving y
   // 49 to 91, below the title.
   const float s = 0.42f * static_cast<float>(std::max(m_lane1.width(), m_lane1.height()));
   const QRect& area = GetLaneArea(lane);
   const float cx = static_cast<float>(area.left()) + static_cast<float>(area.width()) / 2.0f;
   const float cy = static_cast<float>(area.top()) + 0.7f * static_cast<float>(area.height());
   return QRectF(cx - s / 2.0f, cy - s / 2.0f, s, s);
}

void EngineStatusBase::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_status == nullptr && FindStatus() != nullptr) {
      // The engine status object came after the item was prepared: its
      // label and lane names replace "No status" in place.
      m_status = FindStatus();
      // The new image is made from the same item size, which lets it take the old one's place
      // under the same atlas id.
      painter->GetAtlas().ReplaceImageIfSameSize(m_background, CreateBackground());
   }
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   if (m_status == nullptr) {
      return;
   }
   const QColor colour = StatusColour(m_status->GetStatusMode());
   Commons::UseFont(painter, FontSize::Medium, colour, 1.0f, Qt::black, -1.0f);
   painter->AddText(m_status->GetStatusText(true, true), QRectF(m_value), 0.5f, 0.5f);

   // Read once per frame so that both lamps and the generator number blink in the same phase.
   const bool blinkOn = utils::IsBlinkBitSet();
   for (const Lane lane : {Lane::A, Lane::B}) {
      // The enum value selects the area, so Lane::A has to be 1 to land on lane 1; any other value
      // means lane 2.
      painter->AddImage(GetLight(static_cast<int>(lane)), IconId(GetLaneIcon(m_status->GetLaneMode(lane), blinkOn)));
   }
   const Lane control = m_status->GetGeneratorControl();
   if (control != Lane::None) {
      // Zero means no number is drawn. A value of 1 gives a steady dark "1"; any other value gives
      // a "2" that blinks between dark and red. It is written on the lamp of the controlling lane,
      // hence after the lamps.
      const std::uint8_t inUse = m_status->GetGeneratorInUse(control);
      if (inUse != 0) {
         const bool one = inUse == 1;
         const QColor c = one || !blinkOn ? GeneratorDark : GeneratorRed;
         Commons::UseFont(painter, FontSize::Medium, c, 1.0f, QColor(), -1.0f);
         painter->AddText(one ? "1" : "2", GetLight(control == Lane::A ? 1 : 2), 0.5f, 0.5f);
      }
   }
   // Added last, after the values it marks as stale, which remain drawn underneath.
   if (!m_status->IsFresh()) {
      painter->AddCross(QRectF(0, 0, GetWidth(), GetHeight()));
   }
}

} // namespace panel::item
