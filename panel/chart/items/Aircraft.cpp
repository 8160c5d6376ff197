/*
 * Draws the aircraft symbol from two atlas pictures, a normal and a faded one, with m_current
 * holding the id of the one in use. PrepareDraw loads both, and Draw loads them again when the
 * symbol setting no longer matches m_name. Each drawn symbol leaves its screen rectangle in
 * m_touch, which OnTouch tests before it swaps m_current. The position, its validity and the
 * setting come from the map's sources, the direction from the map itself.
 */
#include "panel/chart/items/Aircraft.h"

#include "app/base/Icons.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/ChartSources.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <numbers>

// The resource is compiled into this static library: it must be registered
// by hand, from the global namespace.
static void InitChartSymbolsResource()
{
   Q_INIT_RESOURCE(ChartSymbols);
}

namespace panel::chart::items {

namespace {

// The symbol blinks with bit 10 of the millisecond clock (2048 ms period).
constexpr std::uint32_t AircraftBlinkBit = 0x400;

// Puts an image into the atlas, in place of the one the id holds when the
// size allows; 0 stands for no id yet.
int PutSymbolImage(opengl::TextureAtlas& atlas, int id, const QImage& image)
{
   // A replaced picture keeps its id, while another size yields a new one, so the caller must
   // store what is returned.
   if (id != 0 && atlas.ReplaceImageIfSameSize(id, image)) {
      return id;
   }
   return atlas.AddImage(image, std::string());
}

} // namespace

Aircraft::Aircraft(PanelItemMap& map) : AbstractItem(QStringLiteral("aircraft"), QRect(0, 0, 200, 200)), m_map(map)
{
   static std::once_flag registered;
   std::call_once(registered, InitChartSymbolsResource);
}

std::vector<std::string> Aircraft::GetSymbolNames()
{
   std::vector<std::string> names;
   for (const icon::IconPath& icon : icon::Icons::GetIcons("MapIcon")) {
      names.push_back(std::filesystem::path(icon.path.toStdString()).stem().string());
   }
   std::sort(names.begin(), names.end());
   return names;
}

// The exact match runs before LoadIcon builds a path from the name, so a name holding "../" never
// reaches the file system.
bool Aircraft::IsSymbolName(const std::string& name)
{
   const std::vector<std::string> names = GetSymbolNames();
   return std::find(names.begin(), names.end(), name) != names.end();
}

// Leaves m_current alone although both ids may change, so a caller must set it afterwards.
void Aircraft::LoadIcon(PainterGL* painter, std::string name)
{
   QImage image;
   if (IsSymbolName(name)) {
      const std::filesystem::path file = icon::Icons::GetPath() / "MapIcon" / (name + ".png");
      if (!image.load(QString::fromStdString(file.string()))) {
         TARVO_WARN(panel, "Aircraft symbol {} does not load; the default symbol is shown", file.string());
      }
   } else {
      TARVO_WARN(panel, "Aircraft symbol '{}' is not one of the map symbols; the default symbol is shown", name);
   }
   // A null image covers both failures above: an unknown name and a file that does not load.
   if (image.isNull()) {
      image.load(QString::fromLatin1(DefaultSymbol));
   }
   // This format keeps colour apart from alpha and one QRgb per pixel, so alpha can be cut alone:
   // 255 becomes 64, 30 stays 30.
   QImage faded = image.convertToFormat(QImage::Format_ARGB32);
   for (int y = 0; y < faded.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
      for (int x = 0; x < faded.width(); ++x) {
         if (qAlpha(line[x]) > FadedAlpha) {
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), FadedAlpha);
         }
      }
   }
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   m_normal = PutSymbolImage(atlas, m_normal, image);
   m_faded = PutSymbolImage(atlas, m_faded, faded);
   // The name asked for, even when the default stands in: a name that does
   // not load is not tried again every frame.
   m_name = std::move(name);
   m_width = image.width();
   m_height = image.height();
}

std::string Aircraft::GetOptionName() const
{
   const ChartSources* model = m_map.GetSources();
   return model != nullptr ? model->GetOptions().maps.aircraftSymbol : std::string();
}

void Aircraft::PrepareDraw(PainterGL* painter)
{
   // With the ids at 0, PutSymbolImage adds both pictures anew and does not write to ids from an
   // earlier preparation.
   m_normal = 0;
   m_faded = 0;
   LoadIcon(painter, GetOptionName());
   m_current = m_normal;
}

void Aircraft::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const ChartSources* model = m_map.GetSources();
   if (model == nullptr) {
      return;
   }
   if (std::string wanted = GetOptionName(); wanted != m_name) {
      LoadIcon(painter, std::move(wanted));
      m_current = m_normal;
   }
   const auto [position, valid] = model->GetVisible().GetCoordinate();
   const QPointF s = m_map.GetScreenCoordinate({position.longitude, position.latitude});
   // The finite test must come before toPoint, which cannot round NaN or infinity. Off the item,
   // the emptied rectangle stops OnTouch from answering for a symbol that is not there.
   if (!std::isfinite(s.x()) || !std::isfinite(s.y()) || !GetLocalRect().contains(s.toPoint())) {
      m_touch = QRect();
      return;
   }
   const QRect rect(-(m_width / 2), -(m_height / 2), m_width, m_height);
   const auto [mapDirection, aircraftDirection] = m_map.GetMapAircraftDirection();
   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(s.x()), static_cast<float>(s.y()));
   // While the position is invalid the symbol shows for 1024 ms and hides for 1024 ms. The cross
   // is added in both halves, before the rotation, and so stays upright.
   const bool show = valid || (common::GetTime() & AircraftBlinkBit) != 0;
   if (!valid) {
      painter->AddCross(rect);
   }
   if (show) {
      painter->GetMatrix().rotate((aircraftDirection - mapDirection) * 180.0f / std::numbers::pi_v<float>, 0, 0, 1);
      // The touch area is the unrotated rectangle. It is kept through the hidden half of a blink,
      // so the symbol can still be touched then.
      m_touch = rect.translated(s.toPoint());
      painter->AddImage(rect, m_current);
   }
   painter->PopMatrix();
}

bool Aircraft::OnTouch(const QPoint& p)
{
   if (!m_touch.contains(p)) {
      return false;
   }
   m_current = m_current == m_normal ? m_faded : m_normal;
   return true;
}

} // namespace panel::chart::items
