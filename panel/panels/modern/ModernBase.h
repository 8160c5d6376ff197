#pragma once

#include "panel/AbstractItemGroup.h"
#include "panel/PanelHost.h"
#include "panel/Position.h"
#include "panel/items/Catalogue.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <span>

namespace panel::item {
class Autopilot;
class VerticalTrims;
class HorizontalTrims;
class Radio;
class Transponder;
} // namespace panel::item

namespace panel::chart {
class PanelItemMap;
class WindArrow;
} // namespace panel::chart

namespace panel::modern {

class Airspeed;
class Altitude;
class VerticalSpeed;
class SideSlip;
class TurnRate;
class RollScale;

// The layout variant: which table of positions a group uses.
enum class Variant : std::uint8_t
{
   Full = 0,       // modern AHRS and modern chart panels
   Combo = 1,      // combo panels, vertical strips, the portrait attitude
   Classic = 2,    // the classic panel's centre (no tapes)
   Chart = 3,      // the portrait chart panels
   ComboChart = 4, // the chart below the portrait attitude
};

// The instruments a group lays over its centre.
enum class Id : std::uint8_t
{
   Airspeed = 0,
   Altitude = 1,
   VerticalSpeed = 2,
   SlipBall = 3,
   TurnRate = 4,
   RollScale = 5,
   Autopilot = 6,
   VerticalTrims = 7,
   HorizontalTrims = 8,
   WindArrow = 9,
   Radio = 10,
   Transponder = 11,
   Video = 12,
   Count
};

extern const std::span<const position::ScreensVariant<Variant, Id>> MODERN_VARIANTS;

const position::Rect* FindRect(Id id, Variant variant, Screen screen);
// The row's rectangle for the size and vertical offset; the null QRect
// (0, 0, -1, -1 corners) when the table has no row.
QRect GetRect(Id id, Variant variant, Screen screen, QSize size, int offset);

// The centre of a modern panel: a centre item over the whole group with the
// modern instruments laid over it from the position table of the variant
// and screen, their pointers and the roll scale on the horizon's row. Every
// instrument is made by its kind, through the makers the host installs.
class ModernBase : public AbstractItemGroup
{
public:
   ModernBase(Variant variant, float position);

   void Draw(PainterGL* painter) override;
   // 8 lays out first; every code then goes to the children.
   void Notify(unsigned int code) override;

   // Adds the centre and the instruments the table has rows for, made by
   // their kinds; the wind arrow only when the makers have it (it needs the
   // model, and turns with the centre when that is a map).
   void Init(std::unique_ptr<AbstractItem> centre, const item::Inputs& inputs, const item::Makers& makers);
   // Places the centre and every instrument for the group's size.
   void Layout();

   AbstractItem* GetCentre() const noexcept { return m_pCenter; }
   Airspeed* GetAirspeed() const noexcept { return m_airspeed; }
   Altitude* GetAltitude() const noexcept { return m_altitude; }
   VerticalSpeed* GetVerticalSpeed() const noexcept { return m_verticalSpeed; }
   SideSlip* GetSlipBall() const noexcept { return m_slipBall; }
   TurnRate* GetTurnRate() const noexcept { return m_turnRate; }
   RollScale* GetRollScale() const noexcept { return m_rollScale; }
   item::Autopilot* GetAutopilot() const noexcept { return m_autopilot; }
   item::VerticalTrims* GetVerticalTrims() const noexcept { return m_verticalTrims; }
   item::HorizontalTrims* GetHorizontalTrims() const noexcept { return m_horizontalTrims; }
   chart::WindArrow* GetWindArrow() const noexcept { return m_windArrow; }
   item::Radio* GetRadio() const noexcept { return m_radio; }
   item::Transponder* GetTransponder() const noexcept { return m_transponder; }
   // The horizon's row in the group: height x position, rounded.
   int GetHorizonRow() const;

protected:
   // Given to those three at each layout; the chart hides turn and roll.
   bool m_bRollScale = true;
   bool m_bTurnRate = true;
   bool m_bSlipBall = true;

private:
   AbstractItem* m_pCenter = nullptr;
   Airspeed* m_airspeed = nullptr;
   Altitude* m_altitude = nullptr;
   VerticalSpeed* m_verticalSpeed = nullptr;
   SideSlip* m_slipBall = nullptr;
   TurnRate* m_turnRate = nullptr;
   RollScale* m_rollScale = nullptr;
   item::Autopilot* m_autopilot = nullptr;
   item::VerticalTrims* m_verticalTrims = nullptr;
   item::HorizontalTrims* m_horizontalTrims = nullptr;
   chart::WindArrow* m_windArrow = nullptr;
   item::Radio* m_radio = nullptr;
   item::Transponder* m_transponder = nullptr;
   float m_fPosition;
   Variant m_eVariant;
   QSize m_laidOut;
};

// The group with the attitude display (the catalogue's "modern AHRS") as
// its centre.
class ModernAHRS : public ModernBase
{
public:
   ModernAHRS(Variant variant, float position, const item::Inputs& inputs, const PanelHost& host = {});
};

// The group with the moving map as its centre: the slip ball but neither
// turn rate nor roll scale. Without a host (no model) the centre is a frame.
class ModernChart : public ModernBase
{
public:
   ModernChart(Variant variant, float position, const item::Inputs& inputs, const PanelHost& host = {});

   // The map's camera follows the aircraft once a frame, before it draws.
   void Draw(PainterGL* painter) override;

   AbstractItem* GetChart() const noexcept { return GetCentre(); }
   // The map centre; null with a frame.
   chart::PanelItemMap* GetMap() const noexcept { return m_map; }

private:
   chart::PanelItemMap* m_map = nullptr;
};

} // namespace panel::modern
