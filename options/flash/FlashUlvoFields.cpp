/*
 * Describes the box's input and output records to the option editors as tables of fields with
 * titles, limits, steps and units. Each of the two public functions returns one static block, set
 * up on its first call. The block ties the table to the record's key and to a factory for the
 * record, and the choice lists pair the texts offered with the numbers stored.
 */
#include "options/flash/FlashUlvoFields.h"

#include "options/rilo/RiloText.h"

#include <array>

namespace flash::ulvo {

namespace {

using option::field::Choice;
using option::field::Editor;
using option::field::Info;

// The positions an input may stand for, in the order offered, named as the
// engine unit names its functions.
std::span<const Choice> Functions()
{
   // Filled once, on the first call, and static because the returned span points into it.
   static const auto choices = [] {
      // The order here is the order offered: 0 stands first and 908 comes between 903 and 904.
      constexpr std::array<int, 9> ids{0, 900, 901, 902, 903, 908, 904, 905, 906};
      std::array<Choice, ids.size()> c{};
      for (std::size_t i = 0; i < ids.size(); ++i) {
         c[i] = Choice{rilo::Text::Find(rilo::Text::Functions(), ids[i]).name, static_cast<double>(ids[i])};
      }
      return c;
   }();
   return choices;
}

constexpr Choice Sensors[] = {{"N/A", 1}, {"Relative To Vref", Input::RelativeToVref},
                              {"Absolute Voltage", Input::AbsoluteVoltage}};
constexpr Choice Types[] = {{"PWM mode (motor)", Motor::Pwm}, {"Split (relay)", Motor::Split}};

} // namespace

const option::field::Block& InputFields() noexcept
{
   // Not constexpr, unlike the motor table, because Functions() fills its names at run time. Times
   // are kept in hundredths: 0.2 s is 20, and the filter's upper limit of 2.5 s is 250, which
   // still fits in 8 bits.
   static const Info fields[] = {
      RecordMember<&Input::function>({.name = "function", .title = "Function", .editor = Editor::Choice,
                                      .choices = Functions()}),
      RecordMember<&Input::sensor>({.name = "sensor", .title = "Sensor", .editor = Editor::Choice,
                                    .choices = Sensors}),
      RecordParts<&Input::report, 100>({.name = "report", .title = "Report time", .lower = 0.1, .upper = 1.0,
                                    .step = 0.1, .decimals = 1, .systemUnit = unit::key::s}),
      RecordParts<&Input::filter, 100>({.name = "filter", .title = "Filter", .lower = 0.1, .upper = 2.5, .step = 0.1,
                                    .decimals = 1, .systemUnit = unit::key::s}),
   };
   static const option::field::Block block{InputKey, "UlvoInput", fields, &option::field::Make<InputRecord>,
                                           nullptr};
   return block;
}

const option::field::Block& MotorFields() noexcept
{
   // The lowest Time to Max, 0, is shown as "Disabled"; the two PWM values are whole percentages
   // and need no scaling.
   static constexpr Info fields[] = {
      RecordMember<&Motor::type>({.name = "type", .title = "Output type", .editor = Editor::Choice,
                                  .choices = Types}),
      RecordParts<&Motor::timeToMax, 100>({.name = "timeToMax", .title = "Time to Max", .lower = 0, .upper = 2.5,
                                       .step = 0.1, .decimals = 1, .systemUnit = unit::key::s,
                                       .lowerText = "Disabled"}),
      RecordMember<&Motor::maxPWM>({.name = "maxPWM", .title = "Max PWM", .lower = 10, .upper = 100, .step = 10,
                                    .systemUnit = unit::key::percent}),
      RecordMember<&Motor::startPWM>({.name = "startPWM", .title = "Start PWM", .lower = 10, .upper = 100,
                                      .step = 10, .systemUnit = unit::key::percent}),
   };
   static const option::field::Block block{MotorKey, "UlvoOutput", fields, &option::field::Make<MotorRecord>,
                                           nullptr};
   return block;
}

} // namespace flash::ulvo
