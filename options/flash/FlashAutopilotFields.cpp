/*
 * Describes two autopilot records to the settings tables. Each entry in the arrays joins a name,
 * range and units to one struct member through RecordMember, which supplies the get and set
 * functions the table calls. A block then ties an array to its key, its name and the factory for
 * the record type, and the two functions at the end hand these blocks out. Values, bounds and
 * steps are all in the entry's systemUnit, whatever unit the row shows.
 */
#include "options/flash/FlashAutopilotFields.h"

namespace flash::autopilot {

namespace {

using option::field::Info;
using option::field::WholeInFpm;
using parameter::UnitGroup;
namespace key = unit::key;

// Each entry must name a member of Limits: its get and set cast the option::Base they receive to
// Record<Limits> without a check, so a member of another struct would compile here and touch the
// wrong memory. Angles keep radians and show degrees, so maxRoll runs from Deg(10), about 0.175,
// to Deg(40), about 0.698. Speeds name a unit group in place of a fixed unit, yet their bounds
// stay in m/s: the 0.5 step of maxVS is about 98 ft/min.
constexpr Info Limit[] = {
   RecordMember<&Limits::iasLow>({.name = "iasLow", .title = "IAS low", .lower = 15, .upper = 100, .step = 2,
                                  .systemUnit = key::mps, .group = UnitGroup::Speed}),
   RecordMember<&Limits::iasHigh>({.name = "iasHigh", .title = "IAS high", .lower = 15, .upper = 100, .step = 2,
                                   .systemUnit = key::mps, .group = UnitGroup::Speed}),
   RecordMember<&Limits::maxVS>({.name = "maxVS", .title = "Max VS", .lower = 2, .upper = 14, .step = 0.5,
                                 .decimals = 1, .systemUnit = key::mps, .group = UnitGroup::VerticalSpeed,
                                 .flags = WholeInFpm}),
   RecordMember<&Limits::maxRoll>({.name = "maxRoll", .title = "Max roll", .lower = Deg(10), .upper = Deg(40),
                                   .step = Deg(1), .systemUnit = key::rad, .fixedUnit = key::deg}),
   RecordMember<&Limits::maxPitch>({.name = "maxPitch", .title = "Max pitch", .lower = Deg(5), .upper = Deg(20),
                                    .step = Deg(1), .systemUnit = key::rad, .fixedUnit = key::deg}),
};

// Wrap the bounds and the step of an angle or angular rate in Deg alike: a bare step of 1 would
// mean one radian, about 57 degrees. rollRateGain and turnCompensation are plain ratios and carry
// no unit; turnCompensation is also the one range here that goes below zero. lnavGain, counted
// from 900 in steps of 100, has just three settings: 900, 1000 and 1100 m.
constexpr Info Parameter[] = {
   RecordMember<&Parameters::pitchBacklash>({.name = "pitchBacklash", .title = "Pitch backlash", .lower = 0,
                                             .upper = Deg(5), .step = Deg(0.1), .decimals = 1,
                                             .systemUnit = key::rad, .fixedUnit = key::deg}),
   RecordMember<&Parameters::pitchTarget>({.name = "pitchTarget", .title = "Pitch target", .lower = 0,
                                           .upper = Deg(10), .step = Deg(1), .systemUnit = key::rad,
                                           .fixedUnit = key::deg}),
   RecordMember<&Parameters::maxPitchRate>({.name = "maxPitchRate", .title = "Max pitch rate", .lower = 0,
                                            .upper = Deg(30), .step = Deg(1), .systemUnit = key::radps,
                                            .fixedUnit = key::degps}),
   RecordMember<&Parameters::vsTarget>({.name = "vsTarget", .title = "VS target", .lower = 0, .upper = 5,
                                        .step = 0.1, .decimals = 1, .systemUnit = key::mps,
                                        .group = UnitGroup::VerticalSpeed, .flags = WholeInFpm}),
   RecordMember<&Parameters::maxVSRate>({.name = "maxVSRate", .title = "Max VS rate", .lower = 0, .upper = 5,
                                         .step = 0.5, .decimals = 1, .systemUnit = key::mps2}),
   RecordMember<&Parameters::altitudeGain>({.name = "altitudeGain", .title = "Altitude gain", .lower = 10,
                                            .upper = 100, .step = 5, .systemUnit = key::m}),
   RecordMember<&Parameters::rollBacklash>({.name = "rollBacklash", .title = "Roll backlash", .lower = 0,
                                            .upper = Deg(5), .step = Deg(0.1), .decimals = 1,
                                            .systemUnit = key::rad, .fixedUnit = key::deg}),
   RecordMember<&Parameters::rollTarget>({.name = "rollTarget", .title = "Roll target", .lower = Deg(5),
                                          .upper = Deg(35), .step = Deg(1), .systemUnit = key::rad,
                                          .fixedUnit = key::deg}),
   RecordMember<&Parameters::rollRate>({.name = "rollRate", .title = "Roll rate", .lower = 0, .upper = Deg(10),
                                        .step = Deg(1), .systemUnit = key::radps, .fixedUnit = key::degps}),
   RecordMember<&Parameters::rollRateGain>({.name = "rollRateGain", .title = "Roll rate gain", .lower = 0.5,
                                            .upper = 1.5, .step = 0.1, .decimals = 1}),
   RecordMember<&Parameters::turnCompensation>({.name = "turnCompensation", .title = "Turn compensation",
                                                .lower = -0.5, .upper = 0.5, .step = 0.05, .decimals = 2}),
   RecordMember<&Parameters::lnavGain>({.name = "lnavGain", .title = "LNAV gain", .lower = 900, .upper = 1100,
                                        .step = 100, .systemUnit = key::m}),
};

// The factory must make the same record type that the entries of Limit cast to, since nothing
// checks the pairing at run time.
const option::field::Block LimitsBlock{LimitsKey, "AutopilotLimits", Limit, &option::field::Make<LimitsRecord>,
                                       nullptr};
// Parameter goes with ParametersRecord for the same reason; swapping either one alone would break
// the casts.
const option::field::Block ParametersBlock{ParametersKey, "AutopilotParameters", Parameter,
                                           &option::field::Make<ParametersRecord>, nullptr};

} // namespace

// The reference is to a constant with static storage, so a caller may keep it.
const option::field::Block& LimitsFields() noexcept
{
   return LimitsBlock;
}

const option::field::Block& ParametersFields() noexcept
{
   return ParametersBlock;
}

} // namespace flash::autopilot
