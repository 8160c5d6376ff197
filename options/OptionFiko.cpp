/*
 * Keeps the list that maps stick-grip keys to actions, answers key look-ups from it, fills it with
 * defaults and converts it to and from stored bytes and file records. Look-ups scan from the front
 * and stop at the first match, so the order of items is part of the meaning and is kept by each
 * conversion. Database blobs pass through FlatBuffers and leave the map clean, while file records
 * are copied in as raw items and leave the dirty flag as it was.
 */
#include "options/OptionFiko.h"

#include "OptionFiko_generated.h"
#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstring>

namespace option {

namespace {

using fiko::config::Action;
using fiko::config::Function;
using fiko::config::Item;

constexpr std::uint8_t WimelHardwareId = 24;

Item MakeItem(unsigned int grip, unsigned int display, Function function, Action action, Action longAction)
{
   return Item{grip, display, function, action, longAction, 0};
}

} // namespace

void Fiko::SetItems(std::vector<Item> items)
{
   // The comparison must come before the move below. It includes the order, so the same items in
   // another order count as a change.
   if (!IsDirty()) {
      SetDirty(items != m_items);
   }
   m_items = std::move(items);
}

void Fiko::Clear()
{
   m_items.clear();
   SetDirty(true);
}

// The display plays no part in the match. The result is a copy, and a newly made item is not added
// to the list: the caller has to pass it to Set for it to take effect.
Fiko::Item Fiko::GetOrMake(unsigned int grip, Function function) const
{
   for (const Item& item : m_items) {
      if (item.grip == grip && item.function == function) {
         return item;
      }
   }
   return MakeItem(grip, 0, function, Action::NotUsed, Action::NotUsed);
}

// This name hides the Base::Set template for Fiko. The block is marked changed even when the item
// equals the one it replaces.
void Fiko::Set(const Item& item)
{
   SetDirty(true);
   bool found = false;
   for (Item& existing : m_items) {
      if (existing.grip == item.grip && existing.function == item.function) {
         // The whole item is copied, display included, and the loop goes on: two items of one grip
         // and function for displays 0 and 7 both become copies of the new one.
         existing = item;
         found = true;
      }
   }
   if (!found) {
      m_items.push_back(item);
   }
}

Fiko::Action Fiko::GetAction(unsigned int display, unsigned int grip, Function function, bool longPress) const noexcept
{
   for (const Item& item : m_items) {
      // An item with display 0 serves every display. As the first match wins, such an item hides a
      // later one made for a particular display.
      if (item.function == function && item.grip == grip && (item.display == 0 || item.display == display)) {
         // The search ends here even if the chosen action is NotUsed; a long press does not fall
         // back to the short action or to a later item.
         return longPress ? item.longAction : item.action;
      }
   }
   return Action::NotUsed;
}

// Only appends: items already in the list stay and, standing earlier, win the look-ups. Call Clear
// first to get the defaults alone.
void Fiko::AutoConfigure(bool pilot, unsigned int grip, Unit first, Unit second, unsigned int box, bool servos)
{
   // The box serial takes the place of the display, so these items answer only look-ups made with
   // that serial. The pilot flag matters only here, for the push-to-talk action on Key4.
   if (box != 0) {
      m_items.push_back(MakeItem(grip, box, Function::HatForward, Action::Motor1Minus, Action::NotUsed));
      m_items.push_back(MakeItem(grip, box, Function::HatBackward, Action::Motor1Plus, Action::NotUsed));
      m_items.push_back(MakeItem(grip, box, Function::HatLeft, Action::Motor2Plus, Action::NotUsed));
      m_items.push_back(MakeItem(grip, box, Function::HatRight, Action::Motor2Minus, Action::NotUsed));
      m_items.push_back(MakeItem(grip, box, Function::Key4, pilot ? Action::PTT1 : Action::PTT2Aux, Action::NotUsed));
   }
   const unsigned int display = first.second;
   if (first.first == WimelHardwareId) {
      m_items.push_back(MakeItem(grip, display, Function::Key3, Action::Ok, Action::LongOk));
   } else {
      m_items.push_back(MakeItem(grip, display, Function::Key1, Action::Pager, Action::LongPager));
      m_items.push_back(MakeItem(grip, display, Function::Key3, Action::Ok, Action::LongOk));
      m_items.push_back(MakeItem(grip, display, Function::Key5, Action::Cancel, Action::LongCancel));
   }
   m_items.push_back(MakeItem(grip, display, Function::WheelPush, Action::Ok, Action::LongOk));
   m_items.push_back(MakeItem(grip, display, Function::WheelTurn, Action::Wheel, Action::NotUsed));
   // Key2 gets exactly one assignment, in this order of preference: the autopilot when there are
   // servos, then the second display, then the user action. The first and last use display 0 and
   // so work for every display.
   if (servos) {
      m_items.push_back(MakeItem(grip, 0, Function::Key2, Action::APDisable, Action::APLevel));
   } else if (second.second != 0) {
      m_items.push_back(MakeItem(grip, second.second, Function::Key2,
                                 second.first == WimelHardwareId ? Action::Ok : Action::Pager, Action::NotUsed));
   } else {
      m_items.push_back(MakeItem(grip, 0, Function::Key2, Action::User, Action::LongUser));
   }
   SetDirty(true);
}

std::vector<std::uint8_t> Fiko::Pack() const
{
   return serialize::Fiko().Pack(*this);
}

bool Fiko::Unpack(std::span<const std::uint8_t> blob)
{
   return serialize::Fiko().Unpack(blob, *this);
}

namespace serialize {

std::vector<std::uint8_t> Fiko::Pack(const Base& block) const
{
   const auto& fiko = static_cast<const option::Fiko&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   std::vector<flatbuffers::Offset<fbs::FikoItemFB>> items;
   items.reserve(fiko.GetItems().size());
   for (const option::Fiko::Item& item : fiko.GetItems()) {
      // Function and actions are stored as single bytes, so their enum values are part of the
      // stored form and must stay below 256. The item tables come first, then the vector of their
      // offsets, then the root, as FlatBuffers requires.
      items.push_back(fbs::CreateFikoItemFB(fbb, item.grip, item.display, static_cast<std::uint8_t>(item.function),
                                            static_cast<std::uint8_t>(item.action),
                                            static_cast<std::uint8_t>(item.longAction), item.spare));
   }
   const auto vector = fbb.CreateVector(items);
   fbb.Finish(fbs::CreateFikoFB(fbb, vector));
   return PackStoredForm(fbb, common::BLOBCompression::Zeros);
}

bool Fiko::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Fiko";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::FikoFB* root = ReadStoredTable<fbs::FikoFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   // The new list is built aside, so the map changes only once all items are read. A table without
   // a list gives an empty map.
   std::vector<option::Fiko::Item> items;
   if (const auto* list = root->items()) {
      items.reserve(list->size());
      for (const fbs::FikoItemFB* t : *list) {
         items.push_back(option::Fiko::Item{t->grip(), t->display(), static_cast<fiko::config::Function>(t->function()),
                                            static_cast<fiko::config::Action>(t->action()),
                                            static_cast<fiko::config::Action>(t->long_action()), t->spare()});
      }
   }
   auto& fiko = static_cast<option::Fiko&>(block);
   fiko.SetItems(std::move(items));
   // Must follow SetItems, which raises the flag when the list differs.
   fiko.SetDirty(false);
   return true;
}

bool Fiko::Read(file::AbstractFile& f, option::Fiko& fiko)
{
   if (f.CheckVersion("Fiko", RecordVersion) == 0) {
      return false;
   }
   std::uint16_t count = 0;
   if (!file::Read(f, count)) {
      TARVO_WARN(options, "Fiko: record without its item count");
      return false;
   }
   // A 16-bit count times 12 bytes is at most 786420, which fits in 32 bits. The size is checked
   // before the vector is allocated: 3 items need 36 bytes left in the file.
   const std::uint32_t bytes = std::uint32_t{count} * sizeof(option::Fiko::Item);
   if (f.GetRemaining() < bytes) {
      TARVO_WARN(options, "Fiko: record holds {} of the {} bytes of its {} items", f.GetRemaining(), bytes,
                 unsigned{count});
      return false;
   }
   std::vector<option::Fiko::Item> items(count);
   // The bytes land directly in the items, so the memory layout of Item is the file format:
   // changing its fields means a new record version. A count of 0 skips the read and empties the
   // map.
   if (count != 0 && f.Read(items.data(), bytes) != bytes) {
      TARVO_WARN(options, "Fiko: record items could not be read");
      return false;
   }
   // The caller marks the map changed and saves it.
   const bool dirty = fiko.IsDirty();
   fiko.SetItems(std::move(items));
   // Puts back the flag as it was before SetItems, which may have raised it.
   fiko.SetDirty(dirty);
   return true;
}

} // namespace serialize

} // namespace option
