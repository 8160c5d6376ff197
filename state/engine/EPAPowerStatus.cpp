/*
 * Decodes the status frames of the EPA control unit into lane modes and two lists of texts. Read
 * copies six words, each with its own arrival time, and the getters work on these copies. GetList
 * masks each word before PopulateList walks its bits, so the masks decide which list a bit belongs
 * to, and the GetEPAText overloads supply the wording for each frame. A new bit therefore needs
 * both a text and a place in a mask.
 */
#include "state/engine/EPAPowerStatus.h"

#include "can/DirectNOD.h"

namespace vazu::engine {

std::string_view GetEPAText(EPA0700A bit) noexcept
{
   // The switch works on the plain bit number because PopulateList casts any bit from 0 to 31 to
   // the enum, named there or not.
   switch (static_cast<unsigned>(bit)) {
   case 6: return "Generator 2";
   case 7: return "Generator 1";
   case 13: return "Line B OFF";
   case 14: return "Line A OFF";
   case 15: return "Service message 100 h";
   case 22: return "Engine operating limits exceeded";
   case 23: return "Ambient pressure sensor";
   case 24: return "Exceeded full power";
   case 25: return "Exceeded max continous power";
   case 26: return "Difference MAP1 - MAP2";
   case 27: return "Warning lamp";
   case 28: return "Caution lamp";
   case 30: return "Boost pressure sensor";
   default: return "Unknown 0x0700A";
   }
}

std::string_view GetEPAText(EPA0700B bit) noexcept
{
   // Bits 3 to 31 all have a text here, although the enum names just the two ends of that range.
   switch (static_cast<unsigned>(bit)) {
   case 3: return "Sensor supply 5V B";
   case 4: return "Sensor supply 5V A";
   case 5: return "ECU volt 7v0";
   case 6: return "ECU volt 3v3";
   case 7: return "ECU volt 2v5";
   case 8: return "ECU volt 1v8";
   case 9: return "ECU volt 1v5";
   case 10: return "ECU volt 1v2";
   case 11: return "Engine speed sensor 2";
   case 12: return "Engine speed sensor 1";
   case 13: return "Manifold pressure sensor 2";
   case 14: return "Manifold pressure sensor 1";
   case 15: return "Lambda sensor";
   case 16: return "Oil temperature sensor";
   case 17: return "Water temperature sensor";
   case 18: return "Outside air temperature sensor";
   case 19: return "Inlet air temperature sensor";
   case 20: return "Waste gate position sensor";
   case 21: return "Oil pressure sensor";
   case 22: return "Fuel pressure sensor";
   case 23: return "Throttle position sensor";
   case 24: return "Injector 4B";
   case 25: return "Injector 3B";
   case 26: return "Injector 2B";
   case 27: return "Injector 1B";
   case 28: return "Injector 4A";
   case 29: return "Injector 3A";
   case 30: return "Injector 2A";
   case 31: return "Injector 1A";
   default: return "Unknown 0x0700B";
   }
}

std::string_view GetEPAText(EPA0701B bit) noexcept
{
   switch (static_cast<unsigned>(bit)) {
   case 19: return "Sensor supply 5V C";
   case 25: return "Fuel line A ON";
   case 26: return "Cruise ON";
   case 27: return "EGT 4 sensor";
   case 28: return "EGT 3 sensor";
   case 29: return "EGT 2 sensor";
   case 30: return "EGT 1 sensor";
   default: return "Unknown 0x0701B";
   }
}

std::string_view GetEPAText(EPA0706A bit) noexcept
{
   switch (static_cast<unsigned>(bit)) {
   case 13: return "Fuel pump 2 (12V)";
   case 23: return "Fuel pump 1 (12V)";
   default: return "Unknown 0x0706A";
   }
}

std::string_view GetEPAText(EPA0706B bit) noexcept
{
   // These pump texts go to the "State" list, while the similar "(12V)" texts of 0x0706A go to
   // "Diagnostic", so one pump can appear in both.
   switch (static_cast<unsigned>(bit)) {
   case 1: return "Fuel pump 2";
   case 11: return "Fuel pump 1";
   default: return "Unknown 0x0706B";
   }
}

// The engine-running argument is unused, since this family gives no start-throttle advice.
void EPAPowerStatus::Read(const can::container::HashNOD& store, bool)
{
   m_status1 = ReadWord(store, can::Id::EngineStatus1);
   m_a1 = ReadWord(store, can::Id::EngineStatusA1);
   m_b1 = ReadWord(store, can::Id::EngineStatusB1);
   m_sensor = ReadWord(store, can::Id::EngineSensorStatus1);
   m_device = ReadWord(store, can::Id::EngineDeviceStatus1);
   m_c1 = ReadWord(store, can::Id::EngineStatusC1);
}

bool EPAPowerStatus::IsFresh() const
{
   return IsWordFresh(m_status1, common::GetTime());
}

TitledList EPAPowerStatus::GetList(Capability capability) const
{
   TitledList list;
   switch (capability) {
   case Capability::DeviceList:
      list.title = "State";
      // Bits 13, 14, 27 and 28: the two line OFF bits and the two lamps. The "Diagnostic" mask for
      // this word shares no bit with this one, so no text appears in both lists.
      PopulateList<EPA0700A>(list.items, m_a1.value & 0x18006000u);
      // Bits 25 and 26: fuel line A and cruise.
      PopulateList<EPA0701B>(list.items, m_sensor.value & 0x06000000u);
      // Bits 1 and 11. With both set the list gets "Fuel pump 2" before "Fuel pump 1", as the
      // lower bit comes first.
      PopulateList<EPA0706B>(list.items, m_c1.value & 0x00000802u);
      break;
   case Capability::SensorList:
      list.title = "Diagnostic";
      // Drops bits 0 to 2, which have no text and would be listed as "Unknown 0x0700B".
      PopulateList<EPA0700B>(list.items, m_b1.value & ~7u);
      // Bits 6, 7, 15, 22 to 26 and 30: the texts of this frame that the "State" list does not
      // take.
      PopulateList<EPA0700A>(list.items, m_a1.value & 0x47C080C0u);
      // Bit 19 and bits 27 to 30: sensor supply C and the four EGT sensors.
      PopulateList<EPA0701B>(list.items, m_sensor.value & 0x78080000u);
      // Bits 13 and 23, the two bits of this frame that have a text.
      PopulateList<EPA0706A>(list.items, m_device.value & 0x00802000u);
      break;
   default: break;
   }
   return list;
}

// Replaces the base version, which goes by the warning light, because this family reports none.
// The bits mean OFF, so a set bit gives Inactive: 0x4000 makes lane A Inactive and leaves lane B
// OK.
Mode EPAPowerStatus::GetLaneMode(Lane lane) const
{
   switch (lane) {
   case Lane::A: return (m_a1.value & (1u << 14)) ? Mode::Inactive : Mode::OK;
   case Lane::B: return (m_a1.value & (1u << 13)) ? Mode::Inactive : Mode::OK;
   default: return Mode::Inactive;
   }
}

// The lane does not matter: the OFF bits of both lines arrive in the same word and so share one
// age.
bool EPAPowerStatus::IsFresh(Lane) const
{
   return IsWordFresh(m_a1, common::GetTime());
}

std::string_view EPAPowerStatus::GetLaneText(Lane lane) const
{
   return ChooseLaneText(lane, "A", "B");
}

} // namespace vazu::engine
