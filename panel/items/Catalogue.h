#pragma once

#include "can/Id.h"
#include "panel/AbstractItem.h"
#include "panel/items/Sources.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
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
// The top status bar across a screen of that width, at its own height.
std::unique_ptr<AbstractItem> MakeStatusBar(const Inputs& inputs, int screenWidth);
// The portrait panel's status bar across a screen of that width.
std::unique_ptr<AbstractItem> MakePortraitStatusBar(const Inputs& inputs, int screenWidth);
// The data recorder control in the rectangle's width (it is half as high).
std::unique_ptr<AbstractItem> MakeDataRecorder(const Inputs& inputs, const QRect& rect);

} // namespace panel::item
