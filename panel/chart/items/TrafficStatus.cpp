/*
 * Draws a two-row status box from the traffic module's last status word and its error list.
 * IsVisible drops the box once that status is older than StatusMs, so Draw does no age check of
 * its own. Draw and OnLongTouch both branch on the error count, so the title on show tells what a
 * long touch will do. Nothing is cached here: the module is read again whenever a value is needed.
 */
#include "panel/chart/items/TrafficStatus.h"

#include "devices/model/traffic/Module.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/PanelHost.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "panel/items/utils/Blink.h"
#include <fmt/format.h>

namespace panel::chart::items {

namespace {

// Status word bits.
constexpr std::uint16_t FlarmGpsFix = 1u << 2;
constexpr std::uint16_t FlarmTransmitting = 1u << 3;
constexpr std::uint16_t FromGdl90 = 1u << 8;
constexpr std::uint16_t Gdl90PositionValid = 1u << 15;

const QColor& StatusColour(bool good)
{
   return Commons::GetColor(good ? parameter::Color::Green : parameter::Color::Red);
}

} // namespace

TrafficStatus::TrafficStatus(vazu::traffic::Module& traffic, AbstractPanelWindow* window)
   : AbstractItem(QStringLiteral("trafficStatus"), QRect()), m_traffic(traffic), m_window(window)
{
}

std::uint16_t TrafficStatus::GetStatusWord() const
{
   return static_cast<std::uint16_t>(m_traffic.GetModel().GetStatus().first.GetU64() & 0xFFFFu);
}

bool TrafficStatus::IsVisible() const
{
   return AbstractItem::IsVisible()
       && common::MsSince(m_traffic.GetModel().GetStatus().second, common::GetTime()) <= StatusMs;
}

bool TrafficStatus::OnLongTouch(const QPoint&)
{
   if (m_traffic.GetErrors().GetCount() == 0) {
      m_traffic.GetModel().ToggleDarkBackground();
   } else if (m_window != nullptr) {
      // With errors listed but no window to show them, the long touch changes nothing, yet it is
      // still reported as handled.
      m_window->ShowTrafficErrors();
   }
   return true;
}

void TrafficStatus::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const float w = static_cast<float>(GetWidth());
   // Three pixels come off before halving: a height of 43 gives two rows of 20 and a shade of 40,
   // leaving the bottom 3 pixels unshaded.
   const float h = static_cast<float>(GetHeight() - 3) / 2;
   painter->AddArea(QRectF(0, 0, w, 2 * h), modern::Pack(GetStdColor(Color::Shade)));

   const auto useFont = [painter](const QColor& colour) {
      Commons::UseFont(painter, FontSize::Normal, colour, 1.0f, Qt::black, -1.0f);
   };
   const std::size_t errors = m_traffic.GetErrors().GetCount();
   if (errors == 0) {
      useFont(Commons::GetColor(parameter::Color::White));
      painter->AddText("TRAFFIC", QRectF(0, 0, w, h), 0.5f, 0.5f);
   } else {
      // Only the colour alternates with the blink bit; the text itself stays readable throughout.
      useFont(Commons::GetColor(item::utils::IsBlinkBitSet() ? parameter::Color::Red : parameter::Color::White));
      painter->AddText(fmt::format("Error ({})", errors), QRectF(0, 0, w, h), 0.5f, 0.5f);
   }

   const std::uint16_t status = GetStatusWord();
   // Bit 8 decides how the rest of the word is read. 0x8100 gives a green "Valid" and 0x0100 a red
   // "No GPS"; 0x000C has bit 8 clear and bits 2 and 3 set, so TX and GPS are both green.
   if ((status & FromGdl90) != 0) {
      const bool valid = (status & Gdl90PositionValid) != 0;
      useFont(StatusColour(valid));
      painter->AddText(valid ? "Valid" : "No GPS", QRectF(0, h, w, h), 0.5f, 0.5f);
   } else {
      useFont(StatusColour((status & FlarmTransmitting) != 0));
      painter->AddText(" TX", QRectF(0, h, w / 2, h), 0.5f, 0.5f);
      useFont(StatusColour((status & FlarmGpsFix) != 0));
      painter->AddText("GPS  ", QRectF(w / 2, h, w / 2, h), 0.5f, 0.5f);
   }
}

} // namespace panel::chart::items
