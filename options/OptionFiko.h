#pragma once

#include "options/FikoConfig.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace file {
class AbstractFile;
}

namespace option {

// The stick-grip key map (option block 29): assignments of grip keys to
// actions, for one display or for every display. Order matters: look-ups
// take the first match.
class Fiko : public Base
{
public:
   using Item = fiko::config::Item;
   using Function = fiko::config::Function;
   using Action = fiko::config::Action;
   // A display as {hardware id, serial}; {0, 0} when there is none.
   using Unit = std::pair<unsigned char, unsigned int>;

   const std::vector<Item>& GetItems() const noexcept { return m_items; }
   // Replaces the list with the dirty rule.
   void SetItems(std::vector<Item> items);

   // Removes every item and marks the block changed.
   void Clear();
   // The first item of the grip and function, or a new empty one for them.
   Item GetOrMake(unsigned int grip, Function function) const;
   // Overwrites every item of the item's grip and function, or appends it.
   void Set(const Item& item);
   // The action of the first item matching the grip and function for this
   // display (or for every display); 0 when none matches.
   Action GetAction(unsigned int display, unsigned int grip, Function function, bool longPress) const noexcept;
   // Appends the grip's default assignments for the displays, the
   // input/output box (serial 0 when none) and the autopilot servos.
   void AutoConfigure(bool pilot, unsigned int grip, Unit first, Unit second, unsigned int box, bool servos);

   // The stored form, through the block's serializer.
   std::vector<std::uint8_t> Pack() const;
   bool Unpack(std::span<const std::uint8_t> blob);

private:
   std::vector<Item> m_items;
};

namespace serialize {

class Fiko : public Serialize
{
public:
   static constexpr std::uint16_t RecordVersion = 1;

   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;

   // Reads one file record (version, count, 12-byte items) into the key map.
   // The map is replaced only when the whole record was read: a refused
   // version or a record shorter than its count leaves it as it was. The
   // dirty flag is the caller's.
   static bool Read(file::AbstractFile& f, option::Fiko& fiko);
};

} // namespace serialize

} // namespace option
