#include "panel/panels/modern/ModernBase.h"

#include "panel/gauges/modern/Airspeed.h"
#include "panel/gauges/modern/Altitude.h"
#include "panel/items/attitude/AHRS.h"

#include <array>

namespace panel::modern {

namespace {

using Pos = position::Position<Id>;
using position::MakeRow;
// The references as the tables write them: start, middle, end, from the first.
constexpr position::Ref S = position::Ref::Near;
constexpr position::Ref M = position::Ref::Half;
constexpr position::Ref E = position::Ref::Far;
constexpr position::Ref F = position::Ref::Previous;

// The tapes' rows of each screen; the other instruments' rows join them as
// the instruments land.
constexpr std::array<Pos, 2> g_full0 = {{
   MakeRow(Id::Airspeed, S, 5, S, 70, S, 105, E, -73),
   MakeRow(Id::Altitude, E, -143, S, 70, E, -48, E, -73),
}};
constexpr std::array<Pos, 2> g_full2 = {{
   MakeRow(Id::Airspeed, S, 5, S, 90, S, 110, E, -90),
   MakeRow(Id::Altitude, E, -144, S, 90, E, -50, E, -90),
}};
constexpr std::array<Pos, 2> g_full3 = {{
   MakeRow(Id::Airspeed, S, 5, S, 110, S, 140, E, -120),
   MakeRow(Id::Altitude, E, -185, S, 110, E, -60, E, -120),
}};
constexpr std::array<Pos, 2> g_combo0 = g_full0;
constexpr std::array<Pos, 2> g_combo1 = {{
   MakeRow(Id::Airspeed, S, 3, S, 50, F, 100, E, -5),
   MakeRow(Id::Altitude, E, -141, S, 50, E, -51, E, -5),
}};
constexpr std::array<Pos, 2> g_combo2 = {{
   MakeRow(Id::Airspeed, S, 5, S, 65, S, 110, E, -55),
   MakeRow(Id::Altitude, E, -144, S, 65, E, -50, E, -55),
}};
constexpr std::array<Pos, 2> g_combo3 = g_full3;
constexpr std::array<Pos, 2> g_combo4 = {{
   MakeRow(Id::Airspeed, S, 5, S, 50, F, 135, E, -5),
   MakeRow(Id::Altitude, E, -190, S, 50, E, -65, E, -5),
}};
constexpr std::array<Pos, 2> g_chart1 = {{
   MakeRow(Id::Airspeed, S, 3, M, -185, F, 100, M, 185),
   MakeRow(Id::Altitude, E, -141, M, -185, E, -51, M, 185),
}};
constexpr std::array<Pos, 2> g_chart4 = {{
   MakeRow(Id::Airspeed, S, 5, E, -570, F, 135, F, 480),
   MakeRow(Id::Altitude, E, -190, E, -570, E, -65, F, 480),
}};

const std::array<position::ScreenPositions<Id>, 3> g_fullScreens = {{
   {Screen::Landscape1024x600, g_full0},
   {Screen::Screen800x600, g_full2},
   {Screen::Screen1280x800, g_full3},
}};
const std::array<position::ScreenPositions<Id>, 5> g_comboScreens = {{
   {Screen::Landscape1024x600, g_combo0},
   {Screen::Portrait600x1024, g_combo1},
   {Screen::Screen800x600, g_combo2},
   {Screen::Screen1280x800, g_combo3},
   {Screen::Other, g_combo4},
}};
// The classic centre has no tapes.
const std::array<position::ScreenPositions<Id>, 3> g_classicScreens = {{
   {Screen::Landscape1024x600, {}},
   {Screen::Screen800x600, {}},
   {Screen::Screen1280x800, {}},
}};
const std::array<position::ScreenPositions<Id>, 2> g_chartScreens = {{
   {Screen::Portrait600x1024, g_chart1},
   {Screen::Other, g_chart4},
}};
const std::array<position::ScreenPositions<Id>, 2> g_comboChartScreens = {{
   {Screen::Portrait600x1024, {}},
   {Screen::Other, {}},
}};

// Stored in the order 0, 1, 3, 2, 4.
const std::array<position::ScreensVariant<Variant, Id>, 5> g_variants = {{
   {Variant::Full, g_fullScreens},
   {Variant::Combo, g_comboScreens},
   {Variant::Chart, g_chartScreens},
   {Variant::Classic, g_classicScreens},
   {Variant::ComboChart, g_comboChartScreens},
}};

} // namespace

const std::span<const position::ScreensVariant<Variant, Id>> MODERN_VARIANTS = g_variants;

const position::Rect* FindRect(Id id, Variant variant, Screen screen)
{
   return position::FindRect(MODERN_VARIANTS, id, variant, screen);
}

QRect GetRect(Id id, Variant variant, Screen screen, QSize size, int offset)
{
   const position::Rect* r = FindRect(id, variant, screen);
   return r == nullptr ? QRect() : r->GetQRect(size, offset);
}

ModernBase::ModernBase(Variant variant, float position)
   : AbstractItemGroup(QStringLiteral("Modern-base")), m_fPosition(position), m_eVariant(variant)
{
}

void ModernBase::Init(std::unique_ptr<AbstractItem> centre, const item::Inputs& inputs)
{
   m_pCenter = centre.get();
   AddItem(centre.release());
   if (inputs.parameters == nullptr) {
      return; // no model to read: the centre alone
   }
   const Screen screen = Commons::s_eScreen;
   if (FindRect(Id::Airspeed, m_eVariant, screen) != nullptr) {
      auto airspeed = std::make_unique<Airspeed>(*inputs.parameters, inputs.flight);
      m_airspeed = airspeed.get();
      AddItem(airspeed.release());
   }
   if (FindRect(Id::Altitude, m_eVariant, screen) != nullptr) {
      auto altitude = std::make_unique<Altitude>(*inputs.parameters, inputs.flight, inputs.altitudeActions);
      m_altitude = altitude.get();
      AddItem(altitude.release());
   }
}

int ModernBase::GetHorizonRow() const
{
   return static_cast<int>(static_cast<unsigned>(static_cast<float>(GetHeight()) * m_fPosition + 0.5f));
}

void ModernBase::Layout()
{
   const QSize size = GetSize();
   m_laidOut = size;
   if (m_pCenter != nullptr) {
      m_pCenter->SetGeometry(QRect(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)));
   }
   const Screen screen = Commons::s_eScreen;
   const int yh = GetHorizonRow();
   const auto place = [&](AbstractItem* item, Id id) {
      const QRect rect = GetRect(id, m_eVariant, screen, size, 0);
      if (rect != item->GetGeometry()) {
         item->SetGeometry(rect);
         item->Unprepare();
      }
      return rect.top();
   };
   if (m_airspeed != nullptr) {
      const int row = yh - place(m_airspeed, Id::Airspeed);
      if (row != m_airspeed->GetPointerRow()) {
         m_airspeed->SetPointerRow(row);
         m_airspeed->Unprepare();
      }
   }
   if (m_altitude != nullptr) {
      const int row = yh - place(m_altitude, Id::Altitude);
      if (row != m_altitude->GetPointerRow()) {
         m_altitude->SetPointerRow(row);
         m_altitude->Unprepare();
      }
   }
}

void ModernBase::Notify(unsigned int code)
{
   if (code == 8) {
      Layout();
   }
   AbstractItemGroup::Notify(code);
}

void ModernBase::Draw(PainterGL* painter)
{
   // The box layouts size the group again when they prepare.
   if (GetSize() != m_laidOut) {
      Layout();
   }
   AbstractItemGroup::Draw(painter);
}

ModernAHRS::ModernAHRS(Variant variant, float position, const item::Inputs& inputs) : ModernBase(variant, position)
{
   auto centre = item::Make(item::Kind::ModernAhrs, inputs);
   if (auto* ahrs = dynamic_cast<item::AHRS*>(centre.get())) {
      ahrs->SetPosition(position);
   }
   Init(std::move(centre), inputs);
}

} // namespace panel::modern
