#include "panel/items/Catalogue.h"

#include "panel/items/StandIn.h"
#include "panel/items/attitude/AHRS.h"
#include "panel/items/checklist/Checklist.h"
#include "panel/items/diagnostic/Test.h"
#include "panel/items/engine/EngineShutOff.h"
#include "panel/items/engine/EngineStatus.h"
#include "panel/items/extras/CaptionValue.h"
#include "panel/items/extras/Designation.h"
#include "panel/items/extras/Flap.h"
#include "panel/items/extras/Lamp.h"
#include "panel/items/extras/Trim.h"
#include "panel/items/fuel/BarFuel.h"
#include "panel/items/fuel/FuelComputer.h"
#include "panel/items/gyro/DirectionalGyro.h"
#include "panel/items/param/Arc.h"
#include "panel/items/param/Bar.h"
#include "panel/items/radio/Radio.h"
#include "panel/items/recorder/DataRecorder.h"
#include "panel/items/status/StatusTop.h"
#include "panel/items/traffic/TrafficAlert.h"
#include "panel/items/video/PanelItemVideo.h"
#include "state/parameter/ParameterContainer.h"

#include <array>

namespace panel::item {

namespace {

// A kind without the inputs its instrument needs (no model, no parameters)
// or without a maker registered: its named frame.
std::unique_ptr<AbstractItem> Frame(const Row& row, const Inputs&)
{
   // The caption is a string_view, which need not end in a null character, so its length goes
   // along with the pointer.
   return std::make_unique<StandIn>(QString::fromUtf8(row.caption.data(), static_cast<int>(row.caption.size())),
                                    QRect(QPoint(0, 0), row.size));
}

// An engine-strip item without its inputs: its frame with the parameters it
// shows.
std::unique_ptr<AbstractItem> StripFrame(const Row& row, const Inputs& inputs)
{
   // Takes the row's layout-text name, not its caption: "dual-arc" rather than "Dual Arc". No size
   // is passed, unlike in Frame, so a caller that needs the row's size must wrap the result in
   // AtRowSize, as MakeDesignation does.
   return std::make_unique<StripStandIn>(QString::fromUtf8(row.name.data(), static_cast<int>(row.name.size())),
                                         inputs.ids);
}

// An item made at its row's default size.
std::unique_ptr<AbstractItem> AtRowSize(std::unique_ptr<AbstractItem> item, const Row& row)
{
   // The item must not be null. The position 0, 0 and this size hold only until Place, which runs
   // after the factory and sets the caller's rectangle if that is not empty.
   item->SetGeometry(QRect(QPoint(0, 0), row.size));
   return item;
}

// The arc of one parameter; the RPM arc with total time and throttle for an
// engine's RPM. Without parameters to read (no model) its frame.
std::unique_ptr<AbstractItem> MakeArc(const Row& row, const Inputs& inputs)
{
   // Both tests must come before the lookup: Find needs the container, and front() on an empty
   // vector is undefined. Ids after the first are ignored.
   if (inputs.parameters == nullptr || inputs.ids.empty()) {
      return StripFrame(row, inputs);
   }
   const parameter::Parameter* p = inputs.parameters->Find(inputs.ids.front());
   // The parameter that was found picks the class, not the row, so the one kind StripArc yields
   // either arc. A missing engine source does not lead to the frame; it is handed on as it is.
   if (can::IsEngineRPM(p->GetId())) {
      return AtRowSize(std::make_unique<param::ArcEngRpmTotPos>(p, *inputs.parameters, inputs.engine), row);
   }
   return AtRowSize(std::make_unique<param::Arc>(p), row);
}

// Needs two ids, and their order matters: the first becomes the first parameter of the gauge, the
// second the other. With only one id the result is the frame carrying that id, not a single arc; a
// third id is ignored.
std::unique_ptr<AbstractItem> MakeDualArc(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr || inputs.ids.size() < 2) {
      return StripFrame(row, inputs);
   }
   return AtRowSize(std::make_unique<param::DualArc>(inputs.parameters->Find(inputs.ids[0]),
                                                     inputs.parameters->Find(inputs.ids[1]), *inputs.parameters,
                                                     inputs.engine),
                    row);
}

// The bar gauge of one parameter, upright (the strip lays it across in a
// vertical strip). Without parameters to read its frame.
std::unique_ptr<AbstractItem> MakeBar(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr || inputs.ids.empty()) {
      return StripFrame(row, inputs);
   }
   return AtRowSize(std::make_unique<param::BarVertical>(inputs.parameters->Find(inputs.ids.front())), row);
}

// The strip's fuel tanks and total, as the aircraft has them.
std::unique_ptr<AbstractItem> MakeFuelLevel(const Row& row, const Inputs& inputs)
{
   // The ids play no part here, because the tanks come from the container's own fuel level. An
   // empty id list therefore still gives the gauge, unlike for the bar and the arcs.
   if (inputs.parameters == nullptr) {
      return StripFrame(row, inputs);
   }
   return AtRowSize(std::make_unique<param::BarFuel>(inputs.parameters->GetFuelLevel()), row);
}

// Only the parameters are required. The settings source is passed on even when it is null, so its
// absence does not turn the item into a frame.
std::unique_ptr<AbstractItem> MakeFuelComp(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr) {
      return StripFrame(row, inputs);
   }
   return AtRowSize(
      std::make_unique<param::FuelComputer>(param::Arrangement::GraphicTop, *inputs.parameters, inputs.settings), row);
}

// The designation box, on the strip and in the classic panel's mini slot, at
// its own 120 x 58 (its rows): it has no aspect, so along a strip it keeps
// that length.
std::unique_ptr<AbstractItem> MakeDesignation(const Row& row, const Inputs& inputs)
{
   if (inputs.settings == nullptr) {
      // Two rows share this factory, so the kind picks the frame: the strip's one carries the ids,
      // the classic panel's one shows the caption. The frame is sized too, so the slot stays 120 x
      // 58 with or without settings.
      return AtRowSize(row.kind == Kind::StripDesignation ? StripFrame(row, inputs) : Frame(row, inputs), row);
   }
   // The designation is fetched once, while the item is made; the settings source itself is not
   // passed on.
   return AtRowSize(std::make_unique<Designation>(inputs.settings->GetDesignation()), row);
}

// The engine status item: upright in a strip, wide in the engine panel's
// extras.
std::unique_ptr<AbstractItem> MakeEngineStatus(const Row& row, const Inputs& inputs)
{
   // One flag decides both the frame used without an engine source and the arrangement used with
   // one, so the two kinds cannot get mixed: StripEngineStatus gives GraphicTop, EngineStatus
   // gives Wide.
   const bool strip = row.kind == Kind::StripEngineStatus;
   if (inputs.engine == nullptr) {
      return strip ? StripFrame(row, inputs) : Frame(row, inputs);
   }
   return AtRowSize(
      std::make_unique<EngineStatusBase>(strip ? param::Arrangement::GraphicTop : param::Arrangement::Wide,
                                         inputs.engine, inputs.engineStatusActions),
      row);
}

// The parameter the panel names, else the kind's own.
const parameter::Parameter* FindShown(const Inputs& inputs, can::Id fallback)
{
   // Dereferences the parameters, so callers test them for null first. For the clock, empty ids
   // look up LocalDaySeconds, while ids {a, b} look up a.
   return inputs.parameters->Find(inputs.ids.empty() ? fallback : inputs.ids.front());
}

// A trim indicator of the roll, pitch or yaw trim, as high as the row.
std::unique_ptr<AbstractItem> MakeTrim(const Row& row, const Inputs& inputs)
{
   struct TrimKind
   {
      can::Id id;
      const char* title;
      const char* left;
      const char* right;
   };
   // Ties each trim's id to its title and the captions of its two ends. A further trim needs only
   // a row here and the array's size raised.
   static constexpr std::array<TrimKind, 3> Trims = {{
      {can::Id::AileronsTrimPosition, "Roll trim", "Left", "Right"},
      {can::Id::ElevatorTrimPosition, "Pitch trim", "Nose", "Tail"},
      {can::Id::RudderTrimPosition, "Yaw trim", "Left", "Right"},
   }};
   // There is no default trim: with no id, or with an id that is not in the table above, the loop
   // finds nothing and the item is the captioned frame.
   if (inputs.parameters != nullptr && !inputs.ids.empty()) {
      for (const TrimKind& t : Trims) {
         if (t.id == inputs.ids.front()) {
            // Only the row's height, 60, is passed and AtRowSize is not used, so the row's width
            // of 102 does not reach the indicator. A rectangle from the caller still replaces the
            // size in Place.
            return std::make_unique<param::TrimHorizontal>(row.size.height(), inputs.parameters->Find(t.id),
                                                           QString::fromLatin1(t.title), QString::fromLatin1(t.left),
                                                           QString::fromLatin1(t.right));
         }
      }
   }
   return Frame(row, inputs);
}

// The flap indicator in the engine panel's light look.
std::unique_ptr<AbstractItem> MakeFlap(const Row& row, const Inputs& inputs)
{
   // Empty ids are fine here, since FindShown then falls back to FlapsPosition; only missing
   // parameters lead to the frame.
   if (inputs.parameters == nullptr) {
      return Frame(row, inputs);
   }
   return AtRowSize(std::make_unique<Flap>(true, *FindShown(inputs, can::Id::FlapsPosition), inputs.flight), row);
}

// A lamp labelled above it; in form 1 beside it (the narrow column of a
// wide engine panel).
std::unique_ptr<AbstractItem> MakeLamp(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr || inputs.ids.empty()) {
      return Frame(row, inputs);
   }
   // The form sets the text position and the factor after it together: 1 gives Right with 3.4, and
   // every other value, the default 0 included, gives Above with 0.9. Change them as a pair.
   const bool beside = inputs.form == 1;
   return AtRowSize(std::make_unique<Lamp>(FindShown(inputs, can::Id::UserSwitch1),
                                           beside ? Lamp::TextPos::Right : Lamp::TextPos::Above, beside ? 3.4f : 0.9f),
                    row);
}

// Shows LocalDaySeconds unless the panel names another id, so an empty id list is the normal case
// and not a reason for the frame.
std::unique_ptr<AbstractItem> MakeClock(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr) {
      return Frame(row, inputs);
   }
   return AtRowSize(std::make_unique<Clock>(FindShown(inputs, can::Id::LocalDaySeconds)), row);
}

// Works as the clock does, with OutsideAirTemperature as the parameter used when the panel names
// none.
std::unique_ptr<AbstractItem> MakeOat(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr) {
      return Frame(row, inputs);
   }
   return AtRowSize(std::make_unique<OAT>(FindShown(inputs, can::Id::OutsideAirTemperature)), row);
}

// The directional gyro without a bezel (the classic panel gives it the
// gauges' one).
std::unique_ptr<AbstractItem> MakeGyro(const Row& row, const Inputs& inputs)
{
   // The heading source alone decides between gyro and frame; the parameters are not consulted.
   if (inputs.heading == nullptr) {
      return Frame(row, inputs);
   }
   return AtRowSize(std::make_unique<GyroDirectionalGaugeRound>(inputs.heading, nullptr), row);
}

// The attitude display with its horizon at the middle.
std::unique_ptr<AbstractItem> MakeAttitude(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr) {
      return Frame(row, inputs);
   }
   // Flight and terrain sources are optional: either may be null and is passed on unchanged, while
   // the parameters are required because they go in by reference.
   return AtRowSize(std::make_unique<AHRS>(0.5f, *inputs.parameters, inputs.flight, inputs.terrain), row);
}

// The camera picture; without a picture source it draws nothing.
std::unique_ptr<AbstractItem> MakeVideoItem(const Row& row, const Inputs& inputs)
{
   return AtRowSize(std::make_unique<PanelItemVideo>(inputs.video), row);
}

// The top status bar across the row's width; its frame until the display's
// state can be read.
std::unique_ptr<AbstractItem> MakeStatusTop(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr || inputs.status == nullptr) {
      return Frame(row, inputs);
   }
   // Only form 1 moves the azimuth to the left; every other value means the centre. MakeStatusBar
   // sets this form from its azimuthPosition argument.
   const auto position = inputs.form == 1 ? StatusTop::AzimuthPosition::Left : StatusTop::AzimuthPosition::Centre;
   // The bar is built for the row's width of 800 whatever the screen. For a screen 1024 wide,
   // Place afterwards sets the 1024 wide rectangle that MakeStatusBar passed to Make.
   return std::make_unique<StatusTop>(position, row.size.width(), *inputs.parameters, inputs.status);
}

// The portrait bar has its azimuth at the centre in every case: inputs.form is not read here, so
// setting it has no effect on this kind.
std::unique_ptr<AbstractItem> MakeStatusPortrait(const Row& row, const Inputs& inputs)
{
   if (inputs.parameters == nullptr || inputs.status == nullptr) {
      return Frame(row, inputs);
   }
   return std::make_unique<StatusTopPortrait>(StatusTopPortrait::AzimuthPosition::Centre, row.size.width(),
                                              *inputs.parameters, inputs.status);
}

// The overlays above every panel: their frames until the display's state can
// be read.
std::unique_ptr<AbstractItem> MakeNewTraffic(const Row& row, const Inputs& inputs)
{
   // NewTraffic and TrafficAlert hang on the same traffic source, so without it both turn into
   // frames together.
   return inputs.traffic == nullptr ? Frame(row, inputs) : AtRowSize(std::make_unique<NewTraffic>(inputs.traffic), row);
}

std::unique_ptr<AbstractItem> MakeTrafficAlert(const Row& row, const Inputs& inputs)
{
   return inputs.traffic == nullptr ? Frame(row, inputs)
                                    : AtRowSize(std::make_unique<TrafficAlert>(inputs.traffic), row);
}

std::unique_ptr<AbstractItem> MakeChecklist(const Row& row, const Inputs& inputs)
{
   return inputs.checklist == nullptr ? Frame(row, inputs)
                                      : AtRowSize(std::make_unique<Checklist>(inputs.checklist), row);
}

std::unique_ptr<AbstractItem> MakeEngineShutOff(const Row& row, const Inputs& inputs)
{
   // The cool-down source decides here, not inputs.engine: an engine source alone still gives the
   // frame.
   return inputs.coolDown == nullptr ? Frame(row, inputs)
                                     : AtRowSize(std::make_unique<EngineShutOff>(inputs.coolDown), row);
}

std::unique_ptr<AbstractItem> MakeRecorder(const Row& row, const Inputs& inputs)
{
   if (inputs.recorder == nullptr) {
      return Frame(row, inputs);
   }
   // The recorder takes its rectangle in the constructor, so AtRowSize is not needed. It starts at
   // the row's 100 x 50, and Place moves it if the caller gave a rectangle.
   return std::make_unique<DataRecorder>(inputs.recorder, inputs.recorderKind, QRect(QPoint(0, 0), row.size));
}

std::unique_ptr<AbstractItem> MakeTest(const Row& row, const Inputs& inputs)
{
   if (inputs.rawValues == nullptr) {
      return Frame(row, inputs);
   }
   return std::make_unique<Test>(inputs.rawValues, QRect(QPoint(0, 0), row.size));
}

// The radio and transponder boxes; without a device they show nothing.
std::unique_ptr<AbstractItem> MakeRadio(const Row& row, const Inputs& inputs)
{
   return AtRowSize(std::make_unique<Radio>(inputs.radio), row);
}

std::unique_ptr<AbstractItem> MakeTransponder(const Row& row, const Inputs& inputs)
{
   return AtRowSize(std::make_unique<Transponder>(inputs.transponder), row);
}

// clang-format off
constexpr std::array<Row, static_cast<std::size_t>(Kind::Count)> Table{{
   {Kind::StatusTop, "status top", "status top", QSize(800, 35), &MakeStatusTop},
   {Kind::StatusBar, "status bar", "status bar", QSize(800, 35), &MakeStatusTop},
   {Kind::StatusPortrait, "status portrait", "status portrait", QSize(600, 40), &MakeStatusPortrait},
   {Kind::NewTraffic, "new traffic", "new traffic", QSize(192, 36), &MakeNewTraffic},
   {Kind::TrafficAlert, "traffic alert", "traffic alert", QSize(222, 180), &MakeTrafficAlert},
   {Kind::Checklist, "checklist", "checklist", QSize(680, 108), &MakeChecklist},
   {Kind::EngineShutOff, "engine shut-off", "engine shut-off", QSize(180, 150), &MakeEngineShutOff},
   {Kind::Gauge, "gauge", "gauge", QSize(200, 200), &Frame},
   {Kind::FuelComputer, "fuel computer", "fuel computer", QSize(100, 100), &Frame},
   {Kind::MiniEngine, "mini engine", "mini engine", QSize(100, 100), &Frame},
   {Kind::AircraftDesignation, "aircraft designation", "aircraft designation", QSize(120, 58), &MakeDesignation},
   {Kind::MiniPanel, "mini panel", "mini panel", QSize(100, 100), &Frame},
   {Kind::ModernAhrs, "modern AHRS", "modern AHRS", QSize(100, 100), &MakeAttitude},
   {Kind::RoundMap, "round map", "round map", QSize(100, 100), &Frame},
   {Kind::DirectionalGyro, "directional gyro", "directional gyro", QSize(200, 200), &MakeGyro},
   {Kind::Map, "map", "map", QSize(800, 600), &Frame},
   {Kind::SideSlip, "side slip", "side slip", QSize(100, 100), &Frame},
   {Kind::Autopilot, "autopilot", "autopilot", QSize(100, 100), &Frame},
   {Kind::TrafficStatus, "traffic status", "traffic status", QSize(100, 100), &Frame},
   {Kind::WeatherInfo, "weather info", "weather info", QSize(100, 100), &Frame},
   {Kind::NearestAirfield, "nearest airfield", "nearest airfield", QSize(100, 100), &Frame},
   {Kind::VerticalTrims, "vertical trims", "vertical trims", QSize(100, 100), &Frame},
   {Kind::HorizontalTrims, "horizontal trims", "horizontal trims", QSize(100, 100), &Frame},
   {Kind::WindArrow, "wind arrow", "wind arrow", QSize(100, 100), &Frame},
   {Kind::EngineMinibar, "engine minibar", "engine minibar", QSize(100, 100), &Frame},
   {Kind::TerrainProfile, "terrain profile", "terrain profile", QSize(100, 100), &Frame},
   {Kind::PanIcon, "pan icon", "pan icon", QSize(60, 60), &Frame},
   {Kind::OrientationIcon, "orientation icon", "orientation icon", QSize(60, 60), &Frame},
   {Kind::LayerIcon, "layer icon", "layer icon", QSize(60, 60), &Frame},
   {Kind::DistanceIcon, "distance icon", "distance icon", QSize(60, 60), &Frame},
   {Kind::Trim, "trim", "trim", QSize(102, 60), &MakeTrim},
   {Kind::Flaps, "flaps", "flaps", QSize(100, 60), &MakeFlap},
   {Kind::EngineStatus, "engine status", "engine status", QSize(100, 100), &MakeEngineStatus},
   {Kind::Lamp, "lamp", "lamp", QSize(100, 100), &MakeLamp},
   {Kind::Clock, "clock", "clock", QSize(100, 100), &MakeClock},
   {Kind::Oat, "OAT", "OAT", QSize(100, 100), &MakeOat},
   {Kind::Video, "video", "video", QSize(320, 240), &MakeVideoItem},
   {Kind::DataRecorder, "data recorder", "data recorder", QSize(100, 50), &MakeRecorder},
   {Kind::Test, "test", "test", QSize(100, 100), &MakeTest},
   {Kind::DistanceScale, "distance scale", "distance scale", QSize(100, 30), &Frame},
   {Kind::ModernChart, "modern chart", "modern chart", QSize(100, 100), &Frame},
   {Kind::LookAheadProfile, "look-ahead profile", "look-ahead profile", QSize(800, 230), &Frame},
   {Kind::AirspeedTape, "airspeed tape", "airspeed tape", QSize(100, 400), &Frame},
   {Kind::AltitudeTape, "altitude tape", "altitude tape", QSize(95, 400), &Frame},
   {Kind::VerticalSpeedScale, "vertical speed scale", "vertical speed scale", QSize(38, 400), &Frame},
   {Kind::TurnRate, "turn rate", "turn rate", QSize(400, 18), &Frame},
   {Kind::RollScale, "roll scale", "roll scale", QSize(400, 400), &Frame},
   {Kind::Radio, "radio", "radio", QSize(138, 57), &MakeRadio},
   {Kind::Transponder, "transponder", "transponder", QSize(138, 57), &MakeTransponder},
   {Kind::StripBar, "bar", "Bar", QSize(100, 100), &MakeBar},
   {Kind::StripArc, "arc", "Arc", QSize(100, 100), &MakeArc},
   {Kind::StripDualArc, "dual-arc", "Dual Arc", QSize(100, 100), &MakeDualArc},
   {Kind::StripFuelComp, "fuel-comp", "Fuel computer", QSize(100, 100), &MakeFuelComp},
   {Kind::StripFuelLevel, "fuel-level", "Fuel level", QSize(100, 100), &MakeFuelLevel},
   {Kind::StripDesignation, "designation", "Designation", QSize(120, 58), &MakeDesignation},
   {Kind::StripEngineStatus, "engine-status", "ECU status", QSize(100, 100), &MakeEngineStatus},
}};
// clang-format on

constexpr bool InKindOrder()
{
   // Runs while compiling. If the first two rows were swapped, slot 0 would hold StatusBar, whose
   // value is 1, and the check fails. A forgotten row is caught as well: the array's length is
   // fixed at Kind::Count, so its last slot would be zero-filled and read as kind 0.
   for (std::size_t i = 0; i < Table.size(); ++i) {
      if (static_cast<std::size_t>(Table[i].kind) != i) {
         return false;
      }
   }
   return true;
}
// A row out of place would otherwise hand one kind the size and factory of another with no error
// at run time. When adding a kind, insert its row at the same position as in the enum.
static_assert(InKindOrder(), "one row per kind, in the order of the kinds");

} // namespace

// The span refers to a constant table that lives as long as the program, so callers may keep it or
// pointers to its rows.
std::span<const Row> Rows() noexcept
{
   return Table;
}

const Row& RowOf(Kind kind) noexcept
{
   // Expects a real kind, below Kind::Count, as the index is not checked. Makers::Make gets here
   // only after IsRegistered has tested the range.
   return Table[static_cast<std::size_t>(kind)];
}

const Row* FindRow(std::string_view name) noexcept
{
   // Compares the name exactly, not the caption. "engine status" finds the engine panel's item and
   // "engine-status" the strip's, while "ECU status", a caption, finds nothing.
   for (const Row& row : Table) {
      if (row.name == name) {
         return &row;
      }
   }
   return nullptr;
}

namespace {

// The panel's geometry and name win over the row's.
std::unique_ptr<AbstractItem> Place(std::unique_ptr<AbstractItem> item, const QRect& geometry, const QString& name)
{
   // QRect counts as empty when its width or height is zero or less, so a rectangle of 0 x 50 at
   // 10, 10 is ignored as a whole, its position included.
   if (!geometry.isEmpty()) {
      item->SetGeometry(geometry);
   }
   // An empty name leaves whatever name the item got when it was made.
   if (!name.isEmpty()) {
      item->SetName(name);
   }
   return item;
}

} // namespace

std::unique_ptr<AbstractItem> Make(Kind kind, const Inputs& inputs, const QRect& geometry, const QString& name)
{
   const Row& row = RowOf(kind);
   return Place(row.factory(row, inputs), geometry, name);
}

void Makers::Register(Kind kind, Maker maker)
{
   // Count itself and values above it are dropped silently, which keeps the index within the
   // array. Registering a kind again replaces its earlier maker, and registering an empty function
   // makes the kind count as unregistered.
   if (kind < Kind::Count) {
      m_makers[static_cast<std::size_t>(kind)] = std::move(maker);
   }
}

bool Makers::IsRegistered(Kind kind) const noexcept
{
   // The range test comes first so that the array is not indexed out of bounds. A slot never
   // filled holds an empty std::function, which converts to false.
   return kind < Kind::Count && static_cast<bool>(m_makers[static_cast<std::size_t>(kind)]);
}

std::unique_ptr<AbstractItem> Makers::Make(Kind kind, const Inputs& inputs, const QRect& geometry,
                                           const QString& name) const
{
   if (IsRegistered(kind)) {
      const Row& row = RowOf(kind);
      // A maker may return null to decline these inputs; control then leaves the block and the
      // row's factory gets its turn. The maker sees the geometry so that it can build to size, and
      // Place still applies it afterwards.
      if (std::unique_ptr<AbstractItem> item = m_makers[static_cast<std::size_t>(kind)](row, inputs, geometry)) {
         return Place(std::move(item), geometry, name);
      }
   }
   // The item:: prefix is required: a plain Make would find this member function first and call
   // itself without end.
   return item::Make(kind, inputs, geometry, name);
}

} // namespace panel::item

namespace panel::item {

std::unique_ptr<AbstractItem> MakeStatusBar(const Inputs& inputs, int screenWidth, std::uint8_t azimuthPosition)
{
   // Works on a copy because the caller's inputs are const and may serve other items; only the
   // copy's form is replaced.
   Inputs bar = inputs;
   bar.form = azimuthPosition;
   // Goes through the free Make, so a maker registered in a Makers table is not asked. A width of
   // 0 makes the rectangle empty, and the bar then stays as its row made it.
   return Make(Kind::StatusBar, bar, QRect(0, 0, screenWidth, StatusTop::BarHeight(screenWidth)));
}

std::unique_ptr<AbstractItem> MakePortraitStatusBar(const Inputs& inputs, int screenWidth)
{
   // The height comes from StatusTopPortrait, not StatusTop, so each bar's own class decides how
   // high it is at a given width.
   return Make(Kind::StatusPortrait, inputs, QRect(0, 0, screenWidth, StatusTopPortrait::BarHeight(screenWidth)));
}

std::unique_ptr<AbstractItem> MakeDataRecorder(const Inputs& inputs, const QRect& rect)
{
   if (inputs.recorder == nullptr) {
      return Make(Kind::DataRecorder, inputs, rect);
   }
   // Builds the recorder straight on the rectangle, where Make would build it at the row's 100 x
   // 50 and then call SetGeometry. An empty rectangle therefore reaches the constructor here and
   // is not replaced by the row's size.
   return std::make_unique<DataRecorder>(inputs.recorder, inputs.recorderKind, rect);
}

} // namespace panel::item
