/*
 * Shows the title and time of the current weather image in a small box and opens the weather
 * settings on a touch. IsVisible does more than answer: it copies title and time from the renderer
 * into mutable fields, and Draw and OnTouch work from those copies, so it has to run before them.
 * PrepareDraw must have put the icon into the atlas before Draw uses its number. The renderer is
 * fetched through a callback at each use and may be null.
 */
#include "panel/chart/items/WeatherInfo.h"

#include "app/base/Icons.h"
#include "devices/model/traffic/Model.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/PanelHost.h"
#include "panel/chart/layers/WeatherRenderer.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "ui/menu/MenuItemSpin.h"

#include <QIcon>

namespace panel::chart::items {

namespace {

// The status of a GDL 90 receiver, the only FIS-B source.
constexpr std::uint16_t WeatherFromGdl90 = 1u << 8;

} // namespace

WeatherInfo::WeatherInfo(WeatherLayer weather, const vazu::traffic::Model& traffic, AbstractPanelWindow* window)
   : AbstractItem(QStringLiteral("weatherInfo"), QRect()),
     m_weather(std::move(weather)),
     m_traffic(traffic),
     m_window(window)
{
}

void WeatherInfo::PrepareDraw(PainterGL* painter)
{
   const QImage image = icon::Icons::GetIcon(icon::Id::Weather).pixmap(IconSide, IconSide).toImage();
   m_icon = painter->GetAtlas().AddImage(image, std::string());
}

bool WeatherInfo::IsVisible() const
{
   // Calling an empty std::function throws, so the callback itself is tested before the pointer it
   // returns.
   const layers::WeatherRenderer* weather = m_weather ? m_weather() : nullptr;
   if (weather == nullptr) {
      return false;
   }
   const layers::WeatherInfo info = weather->GetInfo();
   if (info.source == layers::WeatherInfo::FISB) {
      const auto [status, stamp] = m_traffic.GetStatus();
      // A FIS-B image counts only while its receiver reports: a status 5001 ms old, or one without
      // bit 8, hides the box. IsValid is not asked on this path.
      if (common::MsSince(stamp, common::GetTime()) > StatusMs || (status.GetU64() & WeatherFromGdl90) == 0) {
         return false;
      }
   } else if (!info.IsValid()) {
      return false;
   }
   // Reached only when the box is to be shown; the early returns above leave the previous title
   // and time in place.
   std::tie(m_title, m_time) = info.GetTitleTime();
   return true;
}

void WeatherInfo::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const QRectF box(0, 0, GetWidth(), GetHeight());
   painter->AddArea(box, modern::Pack(GetStdColor(Color::Shade)));
   painter->SetTopLayer();
   painter->AddImage(QRectF(3, 3, IconSide, IconSide), m_icon);
   Commons::UseFont(painter, FontSize::Small, Color::White, 1.05f, Color::Black, -1.0f);
   painter->AddText(m_title, box, 0.65f, 0.1f);
   Commons::UseFont(painter, FontSize::Normal, Color::White, 1.0f, Color::Black, -1.0f);
   painter->AddText(m_time, box, 0.5f, 0.9f);
}

bool WeatherInfo::OnTouch(const QPoint&)
{
   layers::WeatherRenderer* weather = m_weather ? m_weather() : nullptr;
   if (weather == nullptr) {
      return true;
   }
   // The title text selects the menu, so this literal must match what GetTitleTime yields for the
   // European image. That image has no product to choose, and the touch goes straight to the
   // transparency.
   if (m_title == "EU radar") {
      EditTransparency(*weather);
      return true;
   }
   dialog::DialogListSelect list(QStringLiteral("Product"),
                                 m_window != nullptr ? m_window->GetDialogParent() : nullptr);
   // The entries capture the bare renderer pointer, so the renderer has to outlive the dialog that
   // exec runs.
   list.AddCallback([weather] { weather->SetGBRProduct(vazu::gdl90::Regional); }, QStringLiteral("Regional"));
   list.AddCallback([weather] { weather->SetGBRProduct(vazu::gdl90::CONUS); }, QStringLiteral("CONUS"));
   list.AddCallback([this, weather] { EditTransparency(*weather); }, QStringLiteral("Transparency"));
   list.exec();
   return true;
}

void WeatherInfo::EditTransparency(layers::WeatherRenderer& weather)
{
   menu::MenuItemSpin<float> row(QStringLiteral("Transparency"));
   // The edited number is the layer's alpha, held as a ratio and shown in percent: 0.3 reads as
   // 30, 0 hides the layer and 1 makes it opaque.
   row.SetUnits(unit::key::ratio, unit::key::percent);
   row.SetRange(0.0f, 1.0f, 0.1f, 0);
   row.minimumText = QStringLiteral("Hidden");
   row.maximumText = QStringLiteral("Opaque");
   row.SetValue(weather.GetAlpha());
   row.callback = [&weather](float alpha) { weather.SetAlpha(alpha); };
   row.Edit(EditTimeoutMs);
}

} // namespace panel::chart::items
