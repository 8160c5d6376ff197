#pragma once

#include <cstdint>

namespace can::service {

// A data id paired with an index in 11 bits:
//   bit 10 clear:            data id = bits 0-9, index 0
//   bit 10 set, bit 9 clear: data id = bits 3-8 (0-63), index = bits 0-2 (0-7)
//   bits 10 and 9 set:       data id = bits 6-8 (0-7),  index = bits 0-5 (0-63)
// 1024 (bit 10 alone) means that no transfer is set.
template <typename DId = std::uint16_t>
class DataIdIndex
{
public:
   static constexpr std::uint16_t NoneValue = 1024;

   constexpr DataIdIndex() noexcept = default;
   // A plain data id is its own DataIdIndex.
   constexpr DataIdIndex(DId id) noexcept : m_value(static_cast<std::uint16_t>(static_cast<std::uint16_t>(id) & 0x3FFu))
   {
   }

   static constexpr DataIdIndex FromRaw(std::uint32_t raw) noexcept
   {
      DataIdIndex d;
      d.m_value = static_cast<std::uint16_t>(raw & 0x7FFu);
      return d;
   }
   // Data id 0-63 with index 0-7.
   static constexpr DataIdIndex MakeSmall(std::uint32_t id, std::uint32_t index) noexcept
   {
      return FromRaw(0x400u | ((id & 0x3Fu) << 3) | (index & 0x7u));
   }
   // Data id 0-7 with index 0-63.
   static constexpr DataIdIndex MakeTiny(std::uint32_t id, std::uint32_t index) noexcept
   {
      return FromRaw(0x600u | ((id & 0x7u) << 6) | (index & 0x3Fu));
   }
   static constexpr DataIdIndex None() noexcept { return FromRaw(NoneValue); }

   constexpr std::uint16_t GetRaw() const noexcept { return m_value; }
   constexpr bool IsNone() const noexcept { return m_value == NoneValue; }
   constexpr bool IsPlain() const noexcept { return (m_value & 0x400u) == 0; }

   constexpr std::uint16_t GetIdNumber() const noexcept
   {
      if ((m_value & 0x400u) == 0) {
         return m_value;
      }
      if ((m_value & 0x200u) == 0) {
         return static_cast<std::uint16_t>((m_value >> 3) & 0x3Fu);
      }
      return static_cast<std::uint16_t>((m_value >> 6) & 0x7u);
   }
   constexpr DId GetId() const noexcept { return static_cast<DId>(GetIdNumber()); }
   constexpr std::uint8_t GetIndex() const noexcept
   {
      if ((m_value & 0x400u) == 0) {
         return 0;
      }
      if ((m_value & 0x200u) == 0) {
         return static_cast<std::uint8_t>(m_value & 0x7u);
      }
      return static_cast<std::uint8_t>(m_value & 0x3Fu);
   }

   friend constexpr bool operator==(DataIdIndex, DataIdIndex) = default;

private:
   std::uint16_t m_value = 0;
};

} // namespace can::service
