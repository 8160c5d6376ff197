/*
 * Paints two autopilot axes, each as a label, a value and a torque arrow, from one status word and
 * the texts of the source. Low bits of the word switch the rows on, and higher bits feed the
 * torque arrows. PrepareDraw must run before Draw, since it lays out the rows and makes the arrow
 * images sized to them. Touches go straight to the source; without one the item stays hidden.
 */
#include "panel/gauges/modern/Autopilot.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "panel/items/utils/Shade.h"
#include "state/flight/TorqueStatus.h"

#include <algorithm>
#include <cmath>

namespace panel::item {

namespace {

constexpr std::uint32_t ApLateralRow = 1u << 0;
constexpr std::uint32_t ApVerticalRow = 1u << 1;
// Either bit is enough to show the item; the row bits then decide separately which axes are drawn.
constexpr std::uint32_t ApShown = (1u << 24) | (1u << 25);

} // namespace

Autopilot::Autopilot(AbstractAutopilotSource* source)
   : AbstractItem(QStringLiteral("autopilot"), QRect()), m_source(source)
{
   SetAspectRatio(1.3f);
}

bool Autopilot::IsVisible() const
{
   if (!AbstractItem::IsVisible() || m_source == nullptr) {
      return false;
   }
   // Read once, so that the freshness and the bits belong to the same status. A stale status hides
   // the item.
   const auto status = m_source->GetStatus();
   return status.IsFresh() && (status.value.words[0] & ApShown) != 0;
}

bool Autopilot::OnTouch(const QPoint&)
{
   if (m_source != nullptr) {
      m_source->ToggleMenu();
   }
   return true;
}

bool Autopilot::OnLongTouch(const QPoint&)
{
   if (m_source != nullptr) {
      m_source->Disconnect();
   }
   return true;
}

void Autopilot::PrepareDraw(PainterGL* painter)
{
   // The rows come first because the arrow size is taken from the top label.
   m_rows = utils::TwoRows::Make(*this);
   PrepareTrimArrows(painter);
}

void Autopilot::PrepareTrimArrows(PainterGL* painter)
{
   // The shorter side counts, so the arrow suits a wide label too: 60 by 20 gives an arrow size of
   // 24.
   const auto side = static_cast<float>(std::min(m_rows.topLabel.width(), m_rows.topLabel.height()));
   m_arrows = modern::PrepareTorqueArrows(painter, std::floor(1.2f * side));
}

std::string Autopilot::GetValueText(unsigned int mode, const std::string& target)
{
   switch (mode) {
   case 0:
   case 1: return target;
   case 2: return "Test";
   case 3: return "Tune";
   default: return {};
   }
}

void Autopilot::DrawAxis(PainterGL* painter, const QRectF& label, const QRectF& value, std::string_view labelText,
                         unsigned int mode, const std::string& target, std::uint32_t torque,
                         vazu::autopilot::Axis axis) const
{
   // Mode 0 is grey and any other mode green, including test and tune.
   const QColor colour = mode == 0 ? QColor(Qt::lightGray) : QColor(Qt::green);
   Commons::UseFont(painter, FontSize::Normal, colour, 1.0f, Qt::black, -1.0f);
   painter->AddText(labelText, label, 0.5f, 0.5f);
   painter->AddText(GetValueText(mode, target), value, 0.5f, 0.5f);
   // The arrow is centred on the label, not on the value, so the target stays readable.
   modern::DrawTorqueArrow(painter, m_arrows.rect, label.center(), vazu::autopilot::ToTorqueStatus(torque), axis,
                           m_arrows.yellow, m_arrows.red);
}

void Autopilot::Draw(PainterGL* painter)
{
   const common::StampedValue<vazu::autopilot::Status> status = m_source != nullptr
                                                                 ? m_source->GetStatus()
                                                                 : common::StampedValue<vazu::autopilot::Status>();
   AbstractItem::Draw(painter);
   painter->AddArea(QRectF(0, 0, GetWidth(), GetHeight()), utils::ShadePacked);
   const std::uint32_t word = status.value.words[0];
   // The source is checked again because the row methods use it without a check of their own.
   if (m_source != nullptr && (word & ApLateralRow) != 0) {
      DrawLateral(painter, status.value);
   }
   if (m_source != nullptr && (word & ApVerticalRow) != 0) {
      DrawVertical(painter, status.value);
   }
   // The last known rows stay visible under the cross.
   if (!status.IsFresh()) {
      painter->AddCross(QRectF(0, 0, GetWidth(), GetHeight()));
   }
}

void Autopilot::DrawLateral(PainterGL* painter, const vazu::autopilot::Status& status) const
{
   // The roll torque starts at bit 16. The shifted word still carries the higher bits, which are
   // left to ToTorqueStatus.
   DrawAxis(painter, m_rows.topLabel, m_rows.topValue, m_source->IsNavigating() ? "LNV" : "TRK",
            status.GetLateralMode(), m_source->GetTrackText(), status.words[0] >> 16, vazu::autopilot::Axis::Roll);
}

void Autopilot::DrawVertical(PainterGL* painter, const vazu::autopilot::Status& status) const
{
   // The pitch torque starts at bit 20, four bits above that of roll.
   DrawAxis(painter, m_rows.bottomLabel, m_rows.bottomValue, "ALT", status.GetVerticalMode(),
            m_source->GetAltitudeText(), status.words[0] >> 20, vazu::autopilot::Axis::Pitch);
}

} // namespace panel::item
