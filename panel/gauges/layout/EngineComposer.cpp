/*
 * Writes the engine strip as text in two ways: by walking an edited layout and turning its
 * children back into elements, or by joining fixed sections filled with the parameters that are
 * displayable. The walk recurses into nested layouts and writes each one's share of its parent's
 * length, while the default strips use shares fixed in the code. Both ways append to one string,
 * so the order of the calls is the order on the strip, and a group has to be closed by the method
 * that opened it. Nothing is kept between calls.
 */
#include "panel/gauges/layout/EngineComposer.h"

#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "panel/gauges/layout/ComposerBase.h"
#include "panel/items/StripItem.h"
#include "state/parameter/ParameterContainer.h"

#include <cmath>
#include <typeinfo>

namespace panel::modern {

namespace {

using item::ComposerBase;

// The order inside these lists is the order of the bars on the strip, because CraftBarSection
// keeps it.
const std::vector<can::Id> PressureIds = {can::Id::OilPressure, can::Id::FuelPressure};
const std::vector<can::Id> TemperatureIds = {
   can::Id::OilTemperature,    can::Id::CoolantTemperature,   can::Id::CHT, can::Id::EGT,
   can::Id::AirboxTemperature, can::Id::CarburetorTemperature};
const std::vector<can::Id> ElectricIds = {can::Id::Voltage, can::Id::Voltage2, can::Id::Current, can::Id::Current2};

std::string Stretch()
{
   return Composer::CraftStretch(1);
}

std::string GroupOpen(const char* scale)
{
   // The scale is passed on as text, so "0.30" goes out as written; only the walk over an edited
   // layout formats a float.
   return ComposerBase::CraftOpen("group", "scale", scale);
}

std::string GroupClose()
{
   return ComposerBase::CraftClose("group");
}

std::string Status(bool engineStatus)
{
   // Empty text when the status is off lets the strips append the result without a test of their
   // own.
   return engineStatus ? ComposerBase::CraftShort("engine-status") : std::string();
}

// The RPM part of the power section: a dual arc of engine and rotor, an arc
// of the engine, or nothing for a rotor alone.
std::string CraftRpm(const parameter::ParameterContainer& parameters)
{
   const bool engine = ComposerBase::IsDisplayable(parameters, can::Id::EngineRPM);
   if (ComposerBase::IsDisplayable(parameters, can::Id::RotorRPM)) {
      if (!engine) {
         return {};
      }
      // Engine first, rotor second: Factory::CreateNamed hands the references to the dual arc in
      // the order they stand in the text.
      return ComposerBase::CraftTagParameters("dual-arc", {{can::Id::EngineRPM, 0, {}}, {can::Id::RotorRPM, 0, {}}});
   }
   return engine ? ComposerBase::CraftTagParameter("arc", can::Id::EngineRPM, 0, {}) : std::string();
}

std::string CraftMap(const parameter::ParameterContainer& parameters)
{
   return ComposerBase::IsDisplayable(parameters, can::Id::MAP)
           ? ComposerBase::CraftTagParameter("bar", can::Id::MAP, 0, {})
           : std::string();
}

// A strip item's element: its kind and, for the parameter kinds, its
// parameters with index 0 and no title.
bool CraftStripItem(std::string& out, const AbstractItem& child)
{
   const auto* s = dynamic_cast<const item::AbstractStripItem*>(&child);
   // Here and below, a refusal returns before anything is appended, so the caller can log the
   // child and go on with text that is still whole.
   if (s == nullptr) {
      return false;
   }
   const std::string kind = s->GetStripKind().toStdString();
   const std::vector<can::Id> ids = s->GetStripParameters();
   if (kind == "bar" || kind == "arc") {
      // The reader makes no bar or arc without a reference, so an item without parameters is not
      // written either.
      if (ids.empty()) {
         return false;
      }
      out += ComposerBase::CraftTagParameter(kind.c_str(), ids.front(), 0, {});
   } else if (kind == "dual-arc") {
      // Both ids are read by index below, so fewer than two must be turned away here.
      if (ids.size() < 2) {
         return false;
      }
      out += ComposerBase::CraftTagParameters("dual-arc", {{ids[0], 0, {}}, {ids[1], 0, {}}});
   } else if (kind == "fuel-level" || kind == "fuel-comp" || kind == "engine-status" || kind == "designation") {
      out += ComposerBase::CraftShort(kind.c_str());
   } else {
      return false;
   }
   return true;
}

} // namespace

std::string Composer::CraftSpace(unsigned size)
{
   return ComposerBase::CraftTagString("space", std::to_string(size));
}

std::string Composer::CraftStretch(unsigned factor)
{
   return ComposerBase::CraftTagString("stretch", std::to_string(factor));
}

std::string Composer::ComposeEngine(const AbstractBoxLayout* layout, const char* name, float scale)
{
   if (layout == nullptr) {
      return {};
   }
   std::string out;
   out.reserve(128);
   out += ComposerBase::CraftOpen(name, "scale", common::FormatFloat(scale, 3));
   // The orientation belongs to the layout being written, not to the child, because a group's
   // share is measured along its parent.
   const bool horizontal = layout->GetOrientation() == AbstractBoxLayout::Orientation::Horizontal;
   for (const auto& c : layout->GetChildren()) {
      const AbstractItem& child = *c;
      // typeid matches the exact class only; an item of a class derived from SpaceItem would go on
      // to the tests below.
      if (typeid(child) == typeid(item::SpaceItem)) {
         // The clamp comes before the cast, since a negative int turned unsigned would be huge: -1
         // would be written as 4294967295. The reader refuses negative counts but accepts 0.
         out += CraftSpace(static_cast<unsigned>(std::max(0, static_cast<const item::SpaceItem&>(child).GetSpace())));
      } else if (typeid(child) == typeid(item::StretchItem)) {
         out += CraftStretch(
            static_cast<unsigned>(std::max(0, static_cast<const item::StretchItem&>(child).GetFactor())));
      } else if (const auto* group = dynamic_cast<const AbstractBoxLayout*>(&child)) {
         // A group's share of this layout's length: widths in a row,
         // heights in a column.
         const QRect g = group->GetGeometry();
         const QRect l = layout->GetGeometry();
         // QRect's right() is left() + width() - 1, hence the + 1. A group 100 pixels wide in a
         // row 400 pixels wide gives 100 / 400 = 0.25.
         const float part = horizontal ? static_cast<float>(g.right() - g.left() + 1)
                                       : static_cast<float>(g.bottom() - g.top() + 1);
         const float whole = horizontal ? static_cast<float>(l.right() - l.left() + 1)
                                        : static_cast<float>(l.bottom() - l.top() + 1);
         // A layout that has no length yet gives a share of 0 instead of a division by zero.
         const float groupScale = whole > 0.0f ? part / whole : 0.0f;
         TARVO_LOG(panel, "panel::modern::Composer: Recursion {} {}", typeid(child).name(), groupScale);
         // The nested call reads the group's own orientation, so each level measures its children
         // along its own direction.
         out += ComposeEngine(group, "group", groupScale);
      } else if (!CraftStripItem(out, child)) {
         TARVO_LOG(panel, "panel::modern::Composer: Unhandled object {}", typeid(child).name());
      }
   }
   out += ComposerBase::CraftClose(name);
   return out;
}

unsigned Composer::SpacerFor(int length)
{
   // Adding 0.5 before the cast cuts off the fraction rounds to the nearest whole number for
   // lengths from 0 up: 480 gives 4.32 + 0.5 = 4.82, so 4, and 1024 gives 9.716, so 9.
   return static_cast<unsigned>(std::fma(static_cast<float>(length), 0.009f, 0.5f));
}

std::string Composer::CraftBarSection(const parameter::ParameterContainer& parameters, const std::vector<can::Id>& ids)
{
   std::string out;
   out.reserve(64);
   // With no displayable id the section is empty text, but the strips still write the stretches
   // around it, so two stretches may then follow each other.
   for (const can::Id id : ComposerBase::FilterDisplayble(parameters, ids)) {
      out += ComposerBase::CraftTagParameter("bar", id, 0, {});
   }
   return out;
}

std::string Composer::CraftPowerSection(const parameter::ParameterContainer& parameters)
{
   std::string out;
   out.reserve(64);
   out += CraftRpm(parameters);
   out += CraftMap(parameters);
   return out;
}

std::string Composer::CraftPowerSectionPort(const parameter::ParameterContainer& parameters)
{
   std::string out;
   out.reserve(64);
   // Two groups are opened in a row and closed separately: the inner one holds the RPM between
   // stretches, and the outer one also takes the pressure bar.
   out += GroupOpen("0.30");
   out += GroupOpen("0.84");
   out += Stretch();
   out += CraftRpm(parameters);
   out += Stretch();
   out += GroupClose();
   // CraftMap makes the same test itself; it is repeated here so that the stretch before the bar
   // is left out together with the bar.
   if (ComposerBase::IsDisplayable(parameters, can::Id::MAP)) {
      out += Stretch();
      out += CraftMap(parameters);
   }
   out += GroupClose();
   return out;
}

std::string Composer::ComposeEngine(const parameter::ParameterContainer& parameters, bool engineStatus,
                                    const QSize& panel, ::option::layout::ModernEngineLayout arrangement)
{
   // Each strip is given the panel's length in one direction: the height for 0 and 2, the width
   // for 1.
   switch (arrangement) {
   case 0: return ComposeEngineVertical(parameters, engineStatus, panel.height());
   case 1: return ComposeEngineHorizontal(parameters, engineStatus, panel.width());
   case 2: return ComposeEnginePortrait(parameters, engineStatus, panel.height());
   default: return {};
   }
}

std::string Composer::ComposeEngineHorizontal(const parameter::ParameterContainer& parameters, bool engineStatus,
                                              int width)
{
   std::string out;
   out.reserve(128);
   out += "<engine>";
   out += Status(engineStatus);
   out += CraftPowerSection(parameters);
   out += Stretch();
   out += CraftBarSection(parameters, PressureIds);
   out += Stretch();
   out += CraftBarSection(parameters, TemperatureIds);
   out += Stretch();
   out += CraftBarSection(parameters, ElectricIds);
   out += Stretch();
   out += ComposerBase::CraftShort("fuel-comp");
   // A fixed gap, not a stretch, keeps the two fuel items together while the four stretches before
   // them part the sections. A width of 1024 gives a space of 9.
   out += CraftSpace(SpacerFor(width));
   out += ComposerBase::CraftShort("fuel-level");
   out += "</engine>";
   return out;
}

// The length has no name because nothing here depends on it: the two fuel items follow each other
// without a space. The status and power items share one group, the electric bars and fuel items
// another, each with a stretch at both ends.
std::string Composer::ComposeEngineVertical(const parameter::ParameterContainer& parameters, bool engineStatus, int)
{
   std::string out;
   out.reserve(128);
   out += "<engine>";
   out += CraftBarSection(parameters, TemperatureIds);
   out += Stretch();
   out += GroupOpen("0.25");
   out += Stretch();
   out += Status(engineStatus);
   out += CraftPowerSection(parameters);
   out += Stretch();
   out += GroupClose();
   out += Stretch();
   out += CraftBarSection(parameters, PressureIds);
   out += Stretch();
   out += GroupOpen("0.25");
   out += Stretch();
   out += CraftBarSection(parameters, ElectricIds);
   out += Stretch();
   out += ComposerBase::CraftShort("fuel-comp");
   out += ComposerBase::CraftShort("fuel-level");
   out += Stretch();
   out += GroupClose();
   out += "</engine>";
   return out;
}

std::string Composer::ComposeEnginePortrait(const parameter::ParameterContainer& parameters, bool engineStatus,
                                            int height)
{
   std::string out;
   out.reserve(128);
   out += "<engine>";
   // The three outer groups take 0.35, 0.30 (opened in CraftPowerSectionPort) and 0.35, which add
   // up to 1; a change to one share needs a matching change in the others.
   out += GroupOpen("0.35");
   out += CraftBarSection(parameters, PressureIds);
   out += Stretch();
   out += CraftBarSection(parameters, TemperatureIds);
   out += GroupClose();
   out += CraftPowerSectionPort(parameters);
   out += Stretch();
   out += GroupOpen("0.35");
   out += CraftBarSection(parameters, ElectricIds);
   out += Stretch();
   // This group lies inside the 0.35 group, so its 0.72 is a share of that group's length and not
   // of the strip's.
   out += GroupOpen("0.72");
   out += Status(engineStatus);
   out += Stretch();
   out += ComposerBase::CraftShort("fuel-comp");
   out += CraftSpace(SpacerFor(height));
   out += ComposerBase::CraftShort("fuel-level");
   out += GroupClose();
   out += GroupClose();
   out += "</engine>";
   return out;
}

} // namespace panel::modern
