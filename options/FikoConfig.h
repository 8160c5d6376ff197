#pragma once

#include <cstdint>

// The stick-grip configuration types: the grip's controls, the actions a key
// can run, one assignment and the data word of a grip's key message.
namespace fiko::config {

// A physical control of the grip.
enum class Function : std::uint8_t
{
   Invalid = 0,
   Key1 = 1, // top
   Key2 = 2, // top right
   Key3 = 3, // bottom left
   Key4 = 4, // bottom
   Key5 = 5, // bottom right
   HatForward = 6,
   HatRight = 7,
   HatBackward = 8,
   HatLeft = 9,
   HatCentre = 10,
   WheelPush = 11,
   Aux1 = 12,
   Aux2 = 13,
   WheelTurn = 20,
};

enum class Action : std::uint8_t
{
   NotUsed = 0,
   APDisable = 1,
   APPause = 2,
   APLevel = 3,
   APMenu = 4,
   Ok = 5,
   Cancel = 6,
   User = 7,
   Pager = 8,
   Wheel = 9,
   North = 10,
   East = 11,
   South = 12,
   West = 13,
   PTT1 = 14,
   PTT2 = 15,
   PTT2Aux = 16,
   Motor1Plus = 17,
   Motor1Minus = 18,
   Motor2Plus = 19,
   Motor2Minus = 20,
   Output1 = 21,
   Output2 = 22,
   Output3 = 23,
   Output4 = 24,
   LongOk = 25,
   LongCancel = 26,
   LongUser = 27,
   LongPager = 28,
};

// One assignment, 12 bytes little-endian as stored and sent.
struct Item
{
   std::uint32_t grip = 0;    // serial number of the grip unit
   std::uint32_t display = 0; // serial number of the unit it is for; 0 every display
   Function function = Function::Invalid;
   Action action = Action::NotUsed;     // short press
   Action longAction = Action::NotUsed; // long press
   std::uint8_t spare = 0;              // a third action slot, always 0

   friend bool operator==(const Item&, const Item&) = default;
};
static_assert(sizeof(Item) == 12, "the stored and sent layout");

// The second data word of a grip's key message.
struct FikoCanData
{
   enum State : std::uint8_t
   {
      Pressed = 1,
      Released = 2,
   };

   std::uint32_t word = 0;

   Function GetFunction() const noexcept { return static_cast<Function>(word & 0xFFu); }
   // 1 pressed, 2 released, anything else an event without state.
   std::uint8_t GetState() const noexcept { return static_cast<std::uint8_t>((word >> 8) & 0x0Fu); }
   // Wheel steps, a signed 12-bit number.
   int GetWheelSteps() const noexcept
   {
      const int raw = static_cast<int>((word >> 12) & 0xFFFu);
      return raw >= 0x800 ? raw - 0x1000 : raw;
   }
};

} // namespace fiko::config
