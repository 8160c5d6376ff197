/*
 * Gives the logger settings editable fields over the flight-detection record. A field reaches the
 * record through a pair of plain function pointers that take the option base class; templates
 * generate the accessors per member, and the take-off rotor speed alone has a hand-written setter.
 * Edits go through the record's Set, not straight into the data.
 */
#include "options/flash/FlightDetection.h"

namespace option {

namespace {

using Data = vazu::IsFlyingData::Data;

template <auto M>
double GetDetection(const Base& block)
{
   // The cast is unchecked, so the block passed in has to be a FlightDetection.
   return field::detail::ToNumber(static_cast<const FlightDetection&>(block).data.*M);
}

template <auto M>
void SetDetection(Base& block, double value)
{
   auto& record = static_cast<FlightDetection&>(block);
   using T = std::remove_reference_t<decltype(record.data.*M)>;
   // T follows the member: float for the speeds, 8 bits for the detection delay.
   record.Set(record.data.*M, field::detail::FromNumber<T>(value));
}

// The take-off rotor speed goes to the unit as whole RPM (x + 0.5, cut).
void SetTakeoffRotor(Base& block, double value)
{
   auto& record = static_cast<FlightDetection&>(block);
   // The rounding runs on a copy, leaving the live field at its old value until Set receives both.
   // An edit of 249.6 becomes 250.
   Data rounded = record.data;
   rounded.SetTakeoffRotorRPM(static_cast<float>(value));
   record.Set(record.data.takeoffRotorRPM, rounded.takeoffRotorRPM);
}

// Adds the accessors for M to a description, so a table entry names its member once.
template <auto M>
constexpr field::Info Detection(field::Info info)
{
   info.get = &GetDetection<M>;
   info.set = &SetDetection<M>;
   return info;
}

constexpr field::Info FlightDetectionFields[] = {
   Detection<&Data::takeoffSpeed>({.name = "takeoffSpeed",
                                   .title = "Takeoff speed",
                                   .lower = 8,
                                   .upper = 40,
                                   .step = 1,
                                   .systemUnit = unit::key::mps,
                                   .group = parameter::UnitGroup::Speed}),
   Detection<&Data::landingSpeed>({.name = "landingSpeed",
                                   .title = "Landing speed",
                                   .lower = 8,
                                   .upper = 40,
                                   .step = 1,
                                   .systemUnit = unit::key::mps,
                                   .group = parameter::UnitGroup::Speed}),
   Detection<&Data::detectionDelay>(
      {.name = "detectionDelay", .title = "Detection delay", .lower = 3, .upper = 15, .step = 1, .systemUnit = unit::key::s}),
   field::Info{.name = "takeoffRotorRPM",
               .title = "Takeoff rotor RPM",
               .lower = 0,
               .upper = 600,
               .step = 10,
               .get = &GetDetection<&Data::takeoffRotorRPM>,
               .set = &SetTakeoffRotor},
   Detection<&Data::landingRotorRPM>(
      {.name = "landingRotorRPM", .title = "Landing rotor RPM", .lower = 0, .upper = 300, .step = 10}),
};

} // namespace

const field::Block& FlightDetection::Fields()
{
   static const field::Block block{RecordKey, "FlightDetection", FlightDetectionFields, &field::Make<FlightDetection>,
                                   nullptr};
   return block;
}

} // namespace option
