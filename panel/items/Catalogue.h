#pragma once

#include "can/Id.h"
#include "panel/AbstractItem.h"
#include "panel/items/Sources.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parameter {
class ParameterContainer;
}
namespace vazu::engine {
class AbstractEngineSource;
}
namespace core {
class AbstractVideo;
}

namespace panel::item {

// Every kind of instrument the panels, the layout texts and the strip
// editor place, by one row each.
enum class Kind : std::uint8_t
{
   // Status bars and the overlay notices above every panel.
   StatusTop,
   StatusBar,
   StatusPortrait,
   NewTraffic,
   TrafficAlert,
   Checklist,
   EngineShutOff,
   // Classic panel.
   Gauge,
   FuelComputer,
   MiniEngine,
   AircraftDesignation,
   MiniPanel, // OAT, flight time, fuel and electric combinations
   ModernAhrs,
   RoundMap,
   DirectionalGyro,
   // Chart panel.
   Map,
   SideSlip,
   Autopilot,
   TrafficStatus,
   WeatherInfo,
   NearestAirfield,
   VerticalTrims,
   HorizontalTrims,
   WindArrow,
   EngineMinibar,
   TerrainProfile,
   PanIcon,
   OrientationIcon,
   LayerIcon,
   DistanceIcon,
   // Engine panel.
   Trim,
   Flaps,
   EngineStatus,
   Lamp,
   Clock,
   Oat,
   // Modern panels.
   Video,
   DataRecorder,
   Test,
   DistanceScale,
   ModernChart,
   LookAheadProfile,
   // The modern groups' tapes, scales and boxes over their centre.
   AirspeedTape,
   AltitudeTape,
   VerticalSpeedScale,
   TurnRate,
   RollScale,
   Radio,
   Transponder,
   // Engine-strip items, by their names in the "engine" layout texts.
   StripBar,
   StripArc,
   StripDualArc,
   StripFuelComp,
   StripFuelLevel,
   StripDesignation,
   StripEngineStatus,

   Count
};

// What an instrument is given when it is made: the parameters it may look
// up (read only) and, for a configurable item, the ones it shows. Never
// the product model, the value store or the application.
struct Inputs
{
   const parameter::ParameterContainer* parameters = nullptr;
   std::vector<can::Id> ids;
   // Whether the engine runs and its start-throttle state (the RPM arcs).
   const vazu::engine::AbstractEngineSource* engine = nullptr;
   // Flying, the autopilot's display data, the altitude bug.
   const AbstractFlightSource* flight = nullptr;
   AbstractAltitudeActions* altitudeActions = nullptr;
   AbstractVerticalSpeedActions* verticalSpeedActions = nullptr;
   // Null while the display has no such device.
   AbstractRadioSource* radio = nullptr;
   AbstractTransponderSource* transponder = nullptr;
   AbstractAutopilotSource* autopilot = nullptr;
   const AbstractStatusSource* status = nullptr;
   // The overlays above every panel.
   AbstractTrafficSource* traffic = nullptr;
   AbstractCoolDownSource* coolDown = nullptr;
   vazu::checklist::ActiveList* checklist = nullptr;
   // The data recorder control and the recorder it drives (the "Recorder"
   // service setting, 1 to 3), the sensor diagnostic rows.
   AbstractRecorderSource* recorder = nullptr;
   std::uint8_t recorderKind = 0;
   const AbstractRawValueSource* rawValues = nullptr;
   // The designation and the fuel computer settings.
   const AbstractSettingsSource* settings = nullptr;
   AbstractEngineStatusActions* engineStatusActions = nullptr;
   // The synthetic terrain's position and heights; the camera picture.
   const AbstractTerrainSource* terrain = nullptr;
   core::AbstractVideo* video = nullptr;
   AbstractHeadingSource* heading = nullptr;
   // The moving map an item goes with (the wind arrow, the scale bar, the
   // map's buttons and the look-ahead strip turn and zoom with it); null
   // without one.
   AbstractItem* map = nullptr;
   // A second rectangle a touch toggles the item to (the look-ahead strip);
   // empty: none.
   QRect second;
   // The form of a kind that has several: the classic mini panel's choice,
   // the modern chart group's layout variant, the flying map's chart
   // (chart::items::FlightChart), the status bar's azimuth position.
   std::uint8_t form = 0;
   // A configurable kind's stored layout text (a gauge, the mini engine
   // strip), the text used when that one is empty or does not read, and a
   // gauge's position on its panel.
   std::string layout;
   std::string defaultLayout;
   int position = 0;
};

struct Row;
using Factory = std::unique_ptr<AbstractItem> (*)(const Row& row, const Inputs& inputs);

// One kind: the name the layout texts use, the caption the editors show,
// its default size in design pixels and how it is made.
struct Row
{
   Kind kind;
   std::string_view name;
   std::string_view caption;
   QSize size;
   Factory factory;
};

std::span<const Row> Rows() noexcept;
const Row& RowOf(Kind kind) noexcept;
// The row of a layout-text name; null when none has it.
const Row* FindRow(std::string_view name) noexcept;

// Makes an item of the kind at geometry (empty: its default size at 0, 0),
// named name (empty: its caption).
std::unique_ptr<AbstractItem> Make(Kind kind, const Inputs& inputs = {}, const QRect& geometry = {},
                                   const QString& name = {});
// The factories of the kinds whose classes live above the instruments (the
// gauges, the moving map and its companions, the modern groups). Their
// libraries register them into a table that a panel installs and places
// every instrument through, as the dialog libraries register theirs into
// the dialog registry. A kind without a maker, or whose maker makes nothing
// of the inputs it is given, is made by its row.
class Makers
{
public:
   // geometry: where the panel places the item (empty: its row's size).
   using Maker =
      std::function<std::unique_ptr<AbstractItem>(const Row& row, const Inputs& inputs, const QRect& geometry)>;

   void Register(Kind kind, Maker maker);
   bool IsRegistered(Kind kind) const noexcept;

   // As the free Make below, through the registered maker first.
   std::unique_ptr<AbstractItem> Make(Kind kind, const Inputs& inputs = {}, const QRect& geometry = {},
                                      const QString& name = {}) const;

private:
   std::array<Maker, static_cast<std::size_t>(Kind::Count)> m_makers;
};

// The top status bar across a screen of that width, at its own height; its
// azimuth position (StatusTop::AzimuthPosition) 1 moves the tab left, over
// the centre of a panel whose strip is a column on the right.
std::unique_ptr<AbstractItem> MakeStatusBar(const Inputs& inputs, int screenWidth, std::uint8_t azimuthPosition = 0);
// The portrait panel's status bar across a screen of that width.
std::unique_ptr<AbstractItem> MakePortraitStatusBar(const Inputs& inputs, int screenWidth);
// The data recorder control in the rectangle's width (it is half as high).
std::unique_ptr<AbstractItem> MakeDataRecorder(const Inputs& inputs, const QRect& rect);

} // namespace panel::item
