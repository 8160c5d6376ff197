#pragma once

#include "panel/gauges/classic/Gauge.h"
#include "panel/items/Catalogue.h"

#include <memory>
#include <span>

namespace panel::gauge {

// The gauge of the kind the name's tag gives ("<position>:<tag>"): the flight
// gauges by their classes, every other tag a general gauge (which shows an
// empty dial for a tag it does not know).
std::unique_ptr<Gauge> MakeGauge(const QString& name, PitLists&& lists, const item::Inputs& inputs);

// One list of one reference per id, as the fixed panels place them.
PitLists MakeLists(const parameter::ParameterContainer& parameters, std::span<const can::Id> ids);

} // namespace panel::gauge
