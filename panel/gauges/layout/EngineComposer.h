#pragma once

#include "can/Id.h"
#include "options/OptionTarvoLayout.h"
#include "panel/BoxLayout.h"

#include <QSize>

#include <string>
#include <vector>

namespace parameter {
class ParameterContainer;
}

namespace panel::modern {

// Writes the "engine" layout language: an edited strip back into text, and
// the default strips composed from the parameters the aircraft has.
class Composer
{
public:
   Composer() = delete;

   // The layout as an element of that name with a "scale" attribute (three
   // decimals); its groups nested with their share of the layout's length.
   // The empty text for no layout.
   static std::string ComposeEngine(const AbstractBoxLayout* layout, const char* name, float scale);
   // <space>size</space>, <stretch>factor</stretch>
   static std::string CraftSpace(unsigned size);
   static std::string CraftStretch(unsigned factor);

   // The default strip of the arrangement (0 column, 1 row, 2 portrait);
   // the empty text for any other.
   static std::string ComposeEngine(const parameter::ParameterContainer& parameters, bool engineStatus,
                                    const QSize& panel, ::option::layout::ModernEngineLayout arrangement);
   static std::string ComposeEngineHorizontal(const parameter::ParameterContainer& parameters, bool engineStatus,
                                              int width);
   static std::string ComposeEngineVertical(const parameter::ParameterContainer& parameters, bool engineStatus,
                                            int height);
   static std::string ComposeEnginePortrait(const parameter::ParameterContainer& parameters, bool engineStatus,
                                            int height);
   // The RPM (arc, or dual arc with the rotor) and the manifold pressure bar.
   static std::string CraftPowerSection(const parameter::ParameterContainer& parameters);
   // The same in the portrait strip's two nested groups.
   static std::string CraftPowerSectionPort(const parameter::ParameterContainer& parameters);
   // One "bar" per displayable id of the list, in list order.
   static std::string CraftBarSection(const parameter::ParameterContainer& parameters, const std::vector<can::Id>& ids);
   // The gap beside the fuel level on a panel of that length (pixels).
   static unsigned SpacerFor(int length);
};

} // namespace panel::modern
