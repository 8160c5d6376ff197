// Layout texts from the settings database, the other display and backups:
// the "gauge" reader and factory with its normalisation, the "engine" strip
// reader and factory with its limits, the writers over what they built, and
// the conversion of strips stored in the older attribute form.
//
// Input: one mode byte (0 a gauge, 1 a strip in a row, 2 a strip in a
// column, 3 an older strip text), then the text.

#include "foundation/xml/XmlReader.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "panel/gauges/layout/EngineComposer.h"
#include "panel/gauges/layout/EngineFactory.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "panel/panels/StripUpgrade.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace {

// An aircraft with engine, rotor, oil, four cylinders and two tanks.
struct LayoutAircraft
{
   LayoutAircraft()
   {
      for (const unsigned id : {302u, 314u, 315u, 316u, 319u, 320u, 500u, 501u, 528u, 532u, 700u, 668u, 669u, 1763u}) {
         Add(id, 1);
      }
      Add(1500, 4);
      Add(1501, 4);
      parameters.InitFuelLevel();
   }
   void Add(unsigned id, int count)
   {
      feeds.emplace_back();
      parameter::Parameter p = testsupport::MakeParameter(static_cast<can::Id>(id), parameter::Function::EngineRPM,
                                                          feeds.back(), count);
      testsupport::SetBands(p, 0.0f, {{50.0f, parameter::Color::Green}, {100.0f, parameter::Color::Red}});
      parameters.Insert(std::move(p));
   }
   std::deque<testsupport::Feed> feeds;
   parameter::ParameterContainer parameters;
};

LayoutAircraft& Aircraft()
{
   static LayoutAircraft aircraft;
   return aircraft;
}

void CheckGauge(const std::string& text)
{
   const parameter::ParameterContainer& parameters = Aircraft().parameters;
   panel::item::Inputs inputs;
   inputs.parameters = &parameters;
   const std::unique_ptr<panel::gauge::Gauge> gauge = panel::gauge::Factory::CreateGauge(
      inputs, 2, text, panel::gauge::Composer::ComposeRPMMap(parameters));
   FUZZ_CHECK(gauge != nullptr); // the default always reads
   const panel::gauge::PitLists& lists = gauge->GetLists();
   const QString tag = gauge->GetName().section(QLatin1Char(':'), 1);
   const auto kind = panel::gauge::utils::FindTag(tag.toStdString());
   for (const panel::gauge::PitList& list : lists) {
      for (const panel::item::utils::ParIndTit& pit : list) {
         // Every stored index is one of its parameter's values.
         FUZZ_CHECK(pit.index == 0 || (pit.parameter != nullptr && pit.index < pit.parameter->GetCount()));
      }
   }
   if (!panel::gauge::utils::IsGeneral(kind)) {
      return;
   }
   // A general gauge has one list per item, none empty.
   FUZZ_CHECK(lists.size() >= panel::gauge::utils::GetListCount(kind));
   for (std::size_t i = 0; i < panel::gauge::utils::GetListCount(kind); ++i) {
      FUZZ_CHECK(!lists[i].empty());
   }
   // Written again, every reference of the items comes back as it was.
   const std::string written = panel::gauge::Composer::Compose(parameters, kind, lists);
   std::string work;
   rapidxml::xml_document<char> document;
   const auto* node = panel::gauge::Factory::ParseNode(document, work, written, "gauge");
   FUZZ_CHECK(node != nullptr);
   const panel::gauge::PitLists again = panel::gauge::Factory::ExtractItems(parameters, node);
   const auto* d = panel::gauge::utils::FindDesc(kind);
   const std::size_t items = std::size_t{d->scales} + d->boxes + d->barColumns;
   FUZZ_CHECK(again.size() >= items);
   for (std::size_t i = 0; i < items; ++i) {
      FUZZ_CHECK(again[i] == lists[i]);
   }
}

// Spaces and stretches never negative; groups no deeper than the limit.
int CheckLayout(const panel::AbstractBoxLayout& layout)
{
   int deepest = 0;
   for (const auto& c : layout.GetChildren()) {
      if (const auto* space = dynamic_cast<const panel::item::SpaceItem*>(c.get())) {
         FUZZ_CHECK(space->GetSpace() >= 0);
      } else if (const auto* stretch = dynamic_cast<const panel::item::StretchItem*>(c.get())) {
         FUZZ_CHECK(stretch->GetFactor() >= 0);
      } else if (const auto* group = dynamic_cast<const panel::AbstractBoxLayout*>(c.get())) {
         deepest = std::max(deepest, 1 + CheckLayout(*group));
      }
   }
   return deepest;
}

std::unique_ptr<panel::AbstractBoxLayout> Root(bool row)
{
   std::unique_ptr<panel::AbstractBoxLayout> root;
   if (row) {
      root = std::make_unique<panel::LayoutHorizontal>();
   } else {
      root = std::make_unique<panel::LayoutVertical>();
   }
   root->SetGeometry(QRect(0, 0, row ? 1024 : 280, row ? 180 : 570));
   return root;
}

void CheckStrip(const std::string& text, bool row)
{
   panel::item::Inputs inputs;
   inputs.parameters = &Aircraft().parameters;
   auto root = Root(row);
   panel::modern::Factory::CreateEngine(inputs, {}, root.get(), text, "<engine><stretch>1</stretch></engine>");
   FUZZ_CHECK(CheckLayout(*root) <= panel::modern::Factory::MaxGroupDepth);
   // What the writer makes of it reads back as a stored strip.
   const std::string written = panel::modern::Composer::ComposeEngine(root.get(), "engine", 0.0f);
   auto again = Root(row);
   FUZZ_CHECK(panel::modern::Factory::CreateEngine(inputs, {}, again.get(), written, {}));
   FUZZ_CHECK(again->GetChildren().size() == root->GetChildren().size());
}

void CheckUpgrade(const std::string& text)
{
   const std::optional<std::string> upgraded = panel::UpgradeStrip(text);
   if (!upgraded) {
      return;
   }
   std::string work = *upgraded;
   rapidxml::xml_document<char> document;
   FUZZ_CHECK(rapidxml::XmlDocFromString(work, "engine", document) != nullptr);
   FUZZ_CHECK(!panel::UpgradeStrip(*upgraded));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   const std::string text(in.RestText());
   switch (mode % 4) {
   case 0: CheckGauge(text); break;
   case 1: CheckStrip(text, true); break;
   case 2: CheckStrip(text, false); break;
   default: CheckUpgrade(text); break;
   }
   return 0;
}
