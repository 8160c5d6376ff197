/*
 * Arranges six gauges in two rows, with a group of optional extras beside them on a wide screen or
 * below them on a narrow one. The gauges come from texts in the layout option or from defaults
 * composed for the displayable parameters, and the extras from its bits. FillEditable rebuilds the
 * gauges and then the extras, and FillExtras ends by fitting the column widths. The constructor
 * therefore sets every layout pointer before it fills the page.
 */
#include "panel/panels/PanelEngine.h"

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/log/Log.h"
#include "foundation/time/Freshness.h"
#include "panel/AbstractItemConfig.h"
#include "panel/gauges/layout/ComposerBase.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/items/Catalogue.h"
#include "panel/items/extras/Lamp.h"
#include "ui/dialog/DialogRegistry.h"
#include "state/parameter/ParameterContainer.h"

#include <algorithm>
#include <array>

namespace panel {

namespace {

using Extra = option::layout::EngineItemExtra;

constexpr std::array<const char*, 6> EngineGaugeNames = {
   "fuel/manifold/fuel flow", "RPM", "electric/CO", "pressures", "temperatures 1", "temperatures 2"};

} // namespace

PanelEngine::PanelEngine(QSize screen, PanelHost host) : AbstractEditablePanel(Role::Engine, screen, std::move(host))
{
   const int w = GetWidth();
   const int h = GetHeight();
   const bool wide = IsWide(screen);
   std::unique_ptr<AbstractBoxLayout> outer;
   // On a wide screen the outer layout is a row holding the gauge column and the extras; on a
   // narrow one it is itself the column.
   if (wide) {
      outer = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
      // The top 40 pixels are kept free for the status bar, which only a wide screen gets.
      outer->SetGeometry(GetLocalRect().adjusted(0, 40, 0, 0));
      auto column = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
      column->SetGeometry(QRect(0, 0, static_cast<int>(0.82 * w), outer->GetHeight()));
      column->AddItem(new item::StretchItem(1));
      m_column = column.get();
      outer->AddItem(column.release());
   } else {
      outer = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
      outer->SetGeometry(GetLocalRect());
      outer->AddItem(new item::SpaceItem(5));
      // Both pointers name the same layout here, and FitColumns recognises a narrow screen by
      // that.
      m_column = outer.get();
   }
   m_column->SetEditable(true);
   // With a height of 480 each row gets 218 pixels on a wide screen and 211 on a narrow one.
   const int rowHeight = static_cast<int>((wide ? 0.455 : 0.44) * h);
   // The loop runs over the addresses of the two members, so each row is stored in its pointer
   // before the column takes it over.
   for (LayoutHorizontal** row : {&m_first, &m_second}) {
      auto r = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
      r->SetEditable(true);
      r->SetGeometry(QRect(0, 0, w, rowHeight));
      r->SetCallback([this](AbstractItemGroupEdit* group, AbstractItem* item) { ConfigRow(group, item); });
      *row = r.get();
      m_column->AddItem(r.release());
   }
   std::unique_ptr<AbstractBoxLayout> extras;
   if (wide) {
      m_column->AddItem(new item::SpaceItem(5));
      extras = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
      outer->AddItem(new item::SpaceItem(5));
   } else {
      extras = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
   }
   extras->SetEditable(true);
   extras->SetCallback([this](AbstractItemGroupEdit* group, AbstractItem* item) { ConfigExtra(group, item); });
   m_extras = extras.get();
   outer->AddItem(extras.release());
   outer->SetItemStrechable(*m_extras);
   m_outer = outer.get();
   AddItem(outer.release());
   if (wide) {
      AddItem(item::MakeStatusBar(GetInputs(), w).release());
   }
   // This has to come last, as it fills the rows and extras made above and adjusts the outer
   // layout.
   FillEditable();
}

void PanelEngine::ConfigRow(AbstractItemGroupEdit*, AbstractItem* item)
{
   EditGauge(item);
}

// The extras dialog writes the bits; the group is built again from them.
void PanelEngine::ConfigExtra(AbstractItemGroupEdit*, AbstractItem*)
{
   dialog::Registry::Get().Run(dialog::Id::EnginePanelExtras, GetHost().GetParent());
   // The group is rebuilt whatever the dialog's outcome; after a cancel it simply comes out the
   // same.
   FillExtras();
}

std::string PanelEngine::DefaultGauge(int index) const
{
   const parameter::ParameterContainer& parameters = GetParameters();
   switch (index) {
   case 0: return gauge::Composer::ComposeFuelMapFF(parameters);
   case 1: return gauge::Composer::ComposeRPM(parameters);
   case 2: return gauge::Composer::ComposeElectricCO(parameters);
   case 3: return gauge::Composer::ComposePressure(parameters);
   default: {
      // Positions 4 and 5 each work out the same split and take one half, so between them the two
      // gauges divide a single list of temperatures.
      const auto [first, second] = SplitTemps();
      return gauge::Composer::ComposeTemps(parameters, index == 4 ? first : second);
   }
   }
}

std::unique_ptr<AbstractItem> PanelEngine::CreateGauge(int index) const
{
   // The six gauges use consecutive keys from EngineItemKey on. The index must be 0 to 5, because
   // it also picks the name from a table of six without a check.
   return CreateLayoutGauge(index, option::layout::EngineItemKey + static_cast<std::uint32_t>(index),
                            DefaultGauge(index), EngineGaugeNames[static_cast<std::size_t>(index)]);
}

bool PanelEngine::ChangeGauge(int index, gauge::utils::Type kind, const gauge::PitLists& lists)
{
   const bool saved = StoreGauge(option::layout::EngineItemKey + static_cast<std::uint32_t>(index), kind, lists);
   // The text is already stored at this point, so CreateGauge builds the new gauge from it.
   // Positions 0 to 2 stand in the first row and 3 to 5 in the second.
   ReplaceGauge(index < 3 ? *m_first : *m_second, index, CreateGauge(index));
   return saved;
}

void PanelEngine::SaveEditable()
{
   SaveOptions();
}

void PanelEngine::FillEditable()
{
   m_first->Clear();
   m_second->Clear();
   m_first->AddItem(new item::StretchItem(1));
   m_second->AddItem(new item::StretchItem(1));
   // One pass fills both rows, pairing 0 with 3, 1 with 4 and 2 with 5. The stretches before and
   // after the gauges keep them centred.
   for (int i = 0; i < 3; ++i) {
      m_first->AddItem(CreateGauge(i).release());
      m_second->AddItem(CreateGauge(i + 3).release());
   }
   m_first->AddItem(new item::StretchItem(1));
   m_second->AddItem(new item::StretchItem(1));
   FillExtras();
   Notify(AbstractBoxLayout::NotifyLayout);
}

void PanelEngine::ClearEditable()
{
   option::TarvoLayout& layout = GetLayoutOption();
   for (std::uint32_t i = 0; i < 6; ++i) {
      layout.SetKeyString(option::layout::EngineItemKey + i, "");
   }
   const can::DirectNOD& store = GetHost().model->GetStore();
   // An extra tied to a measured value is switched on only if that value has arrived recently, so
   // the defaults follow the equipment that is sending at this moment.
   auto fresh = [&store](can::Id id) { return common::IsFresh(store.Get(id).GetAge()); };
   layout.EnableEngineExtra(Extra::YawTrim, fresh(can::Id::RudderTrimPosition));
   layout.EnableEngineExtra(Extra::RollTrim, fresh(can::Id::AileronsTrimPosition));
   layout.EnableEngineExtra(Extra::PitchTrim, fresh(can::Id::ElevatorTrimPosition));
   layout.EnableEngineExtra(Extra::Flaps, fresh(can::Id::FlapsPosition));
   layout.EnableEngineExtra(Extra::EngineStatus, fresh(can::Id::EngineStatus1));
   layout.EnableEngineExtra(Extra::OutsideAirTemperature, fresh(can::Id::OutsideAirTemperature));
   layout.EnableEngineExtra(Extra::LocalTime, true);
   // The lamps can be enabled without looking at the store, since FillExtras leaves out each one
   // whose parameter is not displayable.
   layout.EnableEngineExtra(Extra::MetalParticles, true);
   layout.EnableEngineExtra(Extra::UserSwitches, true);
}

void PanelEngine::FillExtras()
{
   const bool wide = IsWide(GetSize());
   const option::TarvoLayout& layout = GetLayoutOption();
   const item::Inputs inputs = GetInputs();
   AbstractBoxLayout& g = *m_extras;
   g.Clear();
   // The instrument of a kind showing one parameter.
   auto make = [&inputs](item::Kind kind, can::Id id) {
      // The ids are set on a copy, so the shared inputs stay unchanged for the items made after
      // this one.
      item::Inputs shown = inputs;
      shown.ids = {id};
      return item::Make(kind, shown).release();
   };
   const std::array<std::pair<Extra, can::Id>, 3> trims = {{{Extra::RollTrim, can::Id::AileronsTrimPosition},
                                                            {Extra::PitchTrim, can::Id::ElevatorTrimPosition},
                                                            {Extra::YawTrim, can::Id::RudderTrimPosition}}};
   for (const auto& [extra, id] : trims) {
      if (layout.IsEngineExtra(extra)) {
         g.AddItem(new item::SpaceItem(5));
         g.AddItem(make(item::Kind::Trim, id));
      }
   }
   if (layout.IsEngineExtra(Extra::Flaps)) {
      g.AddItem(new item::SpaceItem(5));
      g.AddItem(make(item::Kind::Flaps, can::Id::FlapsPosition));
   }
   if (!wide) {
      g.AddItem(new item::StretchItem(1));
   }
   if (layout.IsEngineExtra(Extra::EngineStatus)) {
      g.AddItem(item::Make(item::Kind::EngineStatus, inputs, QRect(0, 0, 100, 100)).release());
      g.AddItem(new item::StretchItem(1));
   }
   auto lamps = [&](can::Id first, can::Id last) {
      // Both ends are included, and the ids between them must be consecutive: MetalDebris1 to
      // MetalDebris4 are tried one after the other. Counting in unsigned keeps the increment past
      // the last id from wrapping at 16 bits.
      for (unsigned id = can::ToU16(first); id <= can::ToU16(last); ++id) {
         if (inputs.parameters != nullptr && inputs.parameters->IsDisplayable(static_cast<can::Id>(id))) {
            // Labelled beside the lamp in the narrow column of a wide
            // screen, above it in the row of a narrow one.
            item::Inputs shown = inputs;
            shown.ids = {static_cast<can::Id>(id)};
            shown.form = wide ? 1 : 0;
            g.AddItem(item::Make(item::Kind::Lamp, shown, QRect(0, 0, 100, 100)).release());
         }
      }
      // If no lamp was added, the stretch behind the engine status may still be last, and a second
      // one in a row is avoided.
      if (!g.IsStretchAtBack()) {
         g.AddItem(new item::StretchItem(1));
      }
   };
   if (layout.IsEngineExtra(Extra::MetalParticles)) {
      lamps(can::Id::MetalDebris1, can::Id::MetalDebris4);
   }
   if (layout.IsEngineExtra(Extra::UserSwitches)) {
      lamps(can::Id::UserSwitch1, can::Id::UserSwitch8);
   }
   // A wide screen shows the time and the temperature in its status bar.
   if (layout.IsEngineExtra(Extra::LocalTime) && !wide) {
      g.AddItem(make(item::Kind::Clock, can::Id::LocalDaySeconds));
   }
   if (layout.IsEngineExtra(Extra::OutsideAirTemperature) && !wide) {
      g.AddItem(make(item::Kind::Oat, can::Id::OutsideAirTemperature));
   }
   g.AddItem(new item::SpaceItem(5));
   // This lays out the extras alone; FitColumns then lays out the outer row if the gauge column
   // has to change its width.
   g.Notify(AbstractBoxLayout::NotifyLayout);
   FitColumns();
}

void PanelEngine::Notify(unsigned int code)
{
   // The base class goes first so that the edit mode has been switched before FitColumns asks the
   // extras for it.
   AbstractEditablePanel::Notify(code);
   if (code == NotifyEditModeOn || code == NotifyEditModeOff) {
      FitColumns();
   }
}

void PanelEngine::FitColumns()
{
   if (m_outer == nullptr || m_outer == m_column || m_extras == nullptr) {
      return; // a narrow screen: the extras are a row below the gauges
   }
   const auto& items = m_extras->GetChildren();
   // Spacers and stretches do not count as content. FillExtras always adds at least one spacer, so
   // testing for an empty list would not do.
   const bool empty = std::all_of(items.begin(), items.end(), [this](const std::unique_ptr<AbstractItem>& i) {
      return m_extras->IsSpace(i.get()) || m_extras->IsStretch(i.get());
   });
   const int w = GetWidth();
   // With w = 1024 the gauges get 1019 pixels when there are no extras and 839 otherwise. In edit
   // mode the narrower width is kept even for an empty group, so that the pilot still has a place
   // to choose extras.
   const int width = empty && !m_extras->IsEditMode() ? w - 5 : static_cast<int>(0.82 * w);
   // The outer row is laid out again only when the width really changes.
   if (m_column->GetWidth() != width) {
      m_outer->SetItemAbsoluteSize(*m_column, width);
      m_outer->Notify(AbstractBoxLayout::NotifyLayout);
   }
}

std::pair<std::vector<can::Id>, std::vector<can::Id>> PanelEngine::SplitTemps() const
{
   using can::Id;
   // The order matters because the split goes by position: the first entries go to the first
   // gauge, and the last one leads the second gauge.
   static constexpr std::array<Id, 8> candidates = {Id::OilTemperature,
                                                    Id::CoolantTemperature,
                                                    Id::CoolantTemperature2,
                                                    Id::AirboxTemperature,
                                                    Id::CarburetorTemperature,
                                                    Id::GearboxOilTemperature1,
                                                    Id::CHT,
                                                    Id::EGT};
   return SplitTemps(item::ComposerBase::FilterDisplayble(GetParameters(), {candidates.begin(), candidates.end()}));
}

std::pair<std::vector<can::Id>, std::vector<can::Id>> PanelEngine::SplitTemps(const std::vector<can::Id>& f)
{
   const std::size_t n = f.size();
   if (n == 0) {
      TARVO_DEBUG(panel, "No temperatures!");
      // Neither list is ever returned empty; Invalid fills the place of a missing temperature here
      // and in the case of a single one.
      return {{can::Id::Invalid}, {can::Id::Invalid}};
   }
   if (n == 1) {
      return {{f[0]}, {can::Id::Invalid}};
   }
   if (n == 2) {
      return {{f[0]}, {f[1]}};
   }
   std::vector<can::Id> first = {f[0]};
   std::vector<can::Id> second = {f[n - 1]};
   // The first gauge gets two more entries from five temperatures on, otherwise one. Five entries
   // split into 0, 1, 2 and 4, 3; four split into 0, 1 and 3, 2; three split into 0, 1 and 2. With
   // all eight, the second gauge holds five.
   const std::size_t toFirst = n >= 5 ? 2 : 1;
   // The first and last entries are already placed, so the loop covers only those between them.
   for (std::size_t i = 1; i + 1 < n; ++i) {
      (i <= toFirst ? first : second).push_back(f[i]);
   }
   return {first, second};
}

} // namespace panel
