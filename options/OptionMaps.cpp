/*
 * Keeps the moving map's settings, the charts switched off per map type, their stored form and the
 * fields the dialogs edit. The methods on the switched-off ids reach their lists through
 * GetDisVec, which turns the type into a bounded index. Pack builds the nested FlatBuffers objects
 * first and the map table last; Unpack checks the required parts before it changes the block, so a
 * refused blob leaves the settings as they were. The five layers are known by position alone, so
 * the constructor, Pack, Unpack and the field table must keep the same order.
 */
#include "options/OptionMaps.h"

#include "OptionMaps_generated.h"

#include <algorithm>

namespace option {

namespace {

// Values past the last type share the last list, so the index stays inside the array: Approach
// gives 2, and a stray 9 gives min(9, 3) = 3, the Database list.
constexpr std::size_t Index(Maps::Type type) noexcept
{
   return std::min<std::size_t>(static_cast<std::size_t>(type), Maps::TypeCount - 1);
}

} // namespace

// The order is transit, holding, traffic circuit, arrival, departure. Each pen is given as colour,
// style and width; only arrival and departure start hidden.
Maps::Maps()
   : layers{OFMLayer{Pen{0x00FFFF, 1, 8.0f}, true}, OFMLayer{Pen{0x00FFFF, 1, 5.0f}, true},
            OFMLayer{Pen{0x0000FF, 1, 5.0f}, true}, OFMLayer{Pen{0xFF00FF, 1, 5.0f}, false},
            OFMLayer{Pen{0xFFCC00, 1, 5.0f}, false}}
{
}

const std::vector<std::uint32_t>& Maps::GetDisVec(Type type) const noexcept
{
   return m_disabled[Index(type)];
}

// Changes made through this reference do not mark the block dirty; a caller that edits the list
// has to do so itself, as ToggleDisabled does.
std::vector<std::uint32_t>& Maps::GetDisVec(Type type) noexcept
{
   return m_disabled[Index(type)];
}

bool Maps::IsDisabled(Type type, std::uint32_t id) const noexcept
{
   const std::vector<std::uint32_t>& list = GetDisVec(type);
   return std::find(list.begin(), list.end(), id) != list.end();
}

// An id is appended only when it is not found, so toggling adds no duplicates. With 3, 7, 9 in the
// list, toggling 7 leaves 3, 9, and toggling it again gives 3, 9, 7.
void Maps::ToggleDisabled(Type type, std::uint32_t id)
{
   std::vector<std::uint32_t>& list = GetDisVec(type);
   const auto it = std::find(list.begin(), list.end(), id);
   if (it != list.end()) {
      list.erase(it);
   } else {
      list.push_back(id);
   }
   SetDirty(true);
}

// Each id is looked up in present, which needs no order. With 3, 7, 9 switched off and 9, 3
// present, 7 goes and 3, 9 keep their order. An empty present list clears the whole list.
void Maps::ClearDisabledInactive(Type type, const std::vector<std::uint32_t>& present)
{
   std::vector<std::uint32_t>& list = GetDisVec(type);
   const auto end = std::remove_if(list.begin(), list.end(), [&present](std::uint32_t id) {
      return std::find(present.begin(), present.end(), id) == present.end();
   });
   if (end != list.end()) {
      // remove_if only moves the kept ids to the front, so the tail still has to be erased.
      list.erase(end, list.end());
      SetDirty(true);
   }
}

namespace serialize {

namespace {

// The pen is finished before the layer table starts, since FlatBuffers does not allow one table to
// be built inside another.
flatbuffers::Offset<fbs::OfmLayerFB> MakeOfmLayer(flatbuffers::FlatBufferBuilder& fbb, const OFMLayer& layer)
{
   const auto pen = MakePen(fbb, layer.pen);
   return fbs::CreateOfmLayerFB(fbb, pen, layer.shown);
}

// Dereferences the pen without a check, so it may be called only after Unpack has found the pen
// present.
OFMLayer ParseOfmLayer(const fbs::OfmLayerFB& layer) noexcept
{
   return OFMLayer{ParsePen(*layer.pen()), layer.shown()};
}

std::vector<std::uint32_t> ParseDisabled(const flatbuffers::Vector<std::uint32_t>& ids)
{
   return std::vector<std::uint32_t>(ids.begin(), ids.end());
}

} // namespace

std::vector<std::uint8_t> Maps::Pack(const Base& block) const
{
   const auto& m = static_cast<const option::Maps&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   std::array<flatbuffers::Offset<fbs::OfmLayerFB>, option::Maps::LayerCount> layers;
   for (std::size_t i = 0; i < layers.size(); ++i) {
      layers[i] = MakeOfmLayer(fbb, m.layers[i]);
   }
   // Strings and vectors, too, have to be finished before CreateMapFB starts the map table, which
   // refers to them by offset.
   const auto symbol = fbb.CreateString(m.aircraftSymbol);
   const auto terrain = fbb.CreateString(m.terrainColours);
   const auto approach = fbb.CreateVector(m.GetDisVec(option::Maps::Type::Approach));
   const auto raster = fbb.CreateVector(m.GetDisVec(option::Maps::Type::Raster));
   fbb.Finish(fbs::CreateMapFB(fbb, layers[0], layers[1], layers[2], layers[3], layers[4], symbol, terrain,
                               m.orientation, m.heliports, m.rasterCharts, m.showEnginePanel, m.showTerrainProfile,
                               m.weatherAlpha, m.approachAlpha, approach, raster));
   return PackStoredForm(fbb, common::BLOBCompression::Zeros);
}

bool Maps::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Maps";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::MapFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   const std::array<const fbs::OfmLayerFB*, option::Maps::LayerCount> layers{
      t->transit(), t->holding(), t->traffic_circuit(), t->arrival(), t->departure()};
   // The writer always writes the layers with their pens, the colour scheme
   // and both id lists: a table without one of them is refused whole.
   for (const fbs::OfmLayerFB* layer : layers) {
      if (layer == nullptr || layer->pen() == nullptr) {
         ReportRefused(Name, "layer or pen missing");
         return false;
      }
   }
   if (t->terrain_colours() == nullptr || t->approach_off() == nullptr || t->raster_off() == nullptr) {
      ReportRefused(Name, "terrain colours or switched-off lists missing");
      return false;
   }
   auto& m = static_cast<option::Maps&>(block);
   for (std::size_t i = 0; i < layers.size(); ++i) {
      m.layers[i] = ParseOfmLayer(*layers[i]);
   }
   // A missing symbol does not refuse the table: it falls back to the name a new block starts
   // with.
   m.aircraftSymbol = t->aircraft_symbol() != nullptr ? t->aircraft_symbol()->str() : "HighWing-White";
   m.terrainColours = t->terrain_colours()->str();
   m.orientation = t->orientation();
   m.heliports = t->heliports();
   m.rasterCharts = t->raster_charts();
   m.showEnginePanel = t->engine_panel();
   m.showTerrainProfile = t->terrain_profile();
   m.weatherAlpha = t->weather_alpha();
   m.approachAlpha = t->approach_alpha();
   // Only these two lists are replaced; those of the other two types keep what the block held.
   m.GetDisVec(option::Maps::Type::Approach) = ParseDisabled(*t->approach_off());
   m.GetDisVec(option::Maps::Type::Raster) = ParseDisabled(*t->raster_off());
   m.SetDirty(false);
   return true;
}

} // namespace serialize

namespace {

constexpr field::Choice MapOrientations[] = {{"Heading up", 0}, {"Tracking up", 1}, {"North up", 2}};
constexpr field::Choice MapsYesNo[] = {{"Yes", 1}, {"No", 0}};

// The symbol and ramp choices are the installed files and ramps: the
// dialog lists them when it opens.
constexpr field::Choice HeliportSymbols[] = {{"Hide", 0}, {"Symbol only", 1}, {"Symbol & text", 2}};

// Layer is fixed at compile time, so each layer gets its own plain function, whose address can
// stand in the constexpr field table.
template <std::size_t Layer>
double GetLayerShown(const Base& block)
{
   return static_cast<const Maps&>(block).layers[Layer].shown ? 1.0 : 0.0;
}

// Goes through Set to follow the dirty rule; any value other than 0 counts as shown.
template <std::size_t Layer>
void SetLayerShown(Base& block, double shown)
{
   auto& maps = static_cast<Maps&>(block);
   maps.Set(maps.layers[Layer].shown, shown != 0.0);
}

template <std::size_t Layer>
constexpr field::Info LayerShown(std::string_view name, std::string_view title)
{
   return field::Info{.name = name,
                      .title = title,
                      .editor = field::Editor::Toggle,
                      .get = &GetLayerShown<Layer>,
                      .set = &SetLayerShown<Layer>};
}

// An overlay's opacity, shown in percent.
template <auto M>
constexpr field::Info Opacity(std::string_view name, std::string_view title)
{
   // The value is kept as a ratio while the dialog shows percent: a step of 0.1 is 10 percent, and
   // the default 0.6 of approachAlpha shows as 60.
   return field::Member<M>({.name = name,
                            .title = title,
                            .lower = 0,
                            .upper = 1,
                            .step = 0.1,
                            .systemUnit = unit::key::ratio,
                            .fixedUnit = unit::key::percent,
                            .lowerText = "Hidden",
                            .upperText = "Opaque"});
}

// The LayerShown numbers are positions in Maps::layers. The layers' pens have no field here, so
// these entries change only whether a layer is shown.
constexpr field::Info MapsFields[] = {
   field::TextMember<&Maps::aircraftSymbol>({.name = "aircraftSymbol", .title = "Aircraft symbol"}),
   field::TextMember<&Maps::terrainColours>({.name = "terrainColours", .title = "Terrain color"}),
   field::Member<&Maps::orientation>(
      {.name = "orientation", .title = "Map orientation", .editor = field::Editor::Choice, .choices = MapOrientations}),
   field::Member<&Maps::showEnginePanel>({.name = "showEnginePanel",
                                          .title = "Show engine panel",
                                          .editor = field::Editor::Choice,
                                          .choices = MapsYesNo,
                                          .flags = field::Restart}),
   field::Member<&Maps::showTerrainProfile>({.name = "showTerrainProfile",
                                             .title = "Show terrain profile",
                                             .editor = field::Editor::Choice,
                                             .choices = MapsYesNo,
                                             .flags = field::Restart}),
   field::Member<&Maps::rasterCharts>({.name = "rasterCharts", .title = "Raster charts", .editor = field::Editor::Toggle}),
   field::Member<&Maps::heliports>(
      {.name = "heliports", .title = "Heliport symbol", .editor = field::Editor::Choice, .choices = HeliportSymbols}),
   LayerShown<0>("ofmTransit", "OFM Transit"),
   LayerShown<1>("ofmHolding", "OFM Holding"),
   LayerShown<2>("ofmTrafficCircuit", "OFM Traffic Circuit"),
   LayerShown<3>("ofmArrival", "OFM Arrival"),
   LayerShown<4>("ofmDeparture", "OFM Departure"),
   Opacity<&Maps::approachAlpha>("approachAlpha", "Approach transparency"),
   Opacity<&Maps::weatherAlpha>("weatherAlpha", "Weather transparency"),
};

} // namespace

// Built on the first call; later calls return the same block.
const field::Block& Maps::Fields()
{
   static const field::Block block{key::Maps, "Maps", MapsFields, &field::Make<Maps>,
                                   &field::MakeSerializer<serialize::Maps>};
   return block;
}

} // namespace option
