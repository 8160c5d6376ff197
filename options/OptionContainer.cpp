/*
 * Moves the registered option blocks between memory and the settings database. Each block is
 * paired with a serializer that turns it into bytes and back, and its key selects the database
 * row. Loading treats each block on its own, while saving gathers the dirty blocks first and hands
 * them over in one call. The dirty flags decide what is written and fall only once the database
 * has accepted it.
 */
#include "options/OptionContainer.h"

#include "foundation/log/Log.h"
#include "options/database/Database.h"

#include <exception>
#include <string>
#include <utility>

namespace option {

void Container::Register(Key key, Base& block, std::unique_ptr<Serialize> serialize)
{
   // Only the address of the block is kept, so the block must outlive the container and must not
   // move.
   m_items.push_back(Item{key, &block, std::move(serialize)});
}

// The result points into the item vector, so a later Register may invalidate it.
const Container::Item* Container::Find(Key key) const noexcept
{
   for (const Item& item : m_items) {
      if (item.key == key) {
         return &item;
      }
   }
   return nullptr;
}

bool Container::IsDirty() const noexcept
{
   for (const Item& item : m_items) {
      if (item.block->IsDirty()) {
         return true;
      }
   }
   return false;
}

std::vector<std::uint8_t> Container::GetBLOB(Key key) const
{
   const Item* item = Find(key);
   return item != nullptr ? item->serialize->Pack(*item->block) : std::vector<std::uint8_t>{};
}

bool Container::SetBLOB(Key key, std::span<const std::uint8_t> blob)
{
   const Item* item = Find(key);
   return item != nullptr && item->serialize->Unpack(blob, *item->block);
}

void Container::Load(const vazu::database::Database& database)
{
   for (const Item& item : m_items) {
      const std::vector<std::uint8_t> blob = database.ImplGetBLOB(vazu::database::id::Option(item.key));
      TARVO_OUT(options, "LoadOption: {} size {}, back {}", item.key, blob.size(),
                blob.empty() ? -1 : int(blob.back()));
      // One bad row costs that block its stored values, never the start.
      try {
         // The result is not needed: false means that the block kept its values. Only an exception
         // is caught and logged here, and the loop then goes on with the next block.
         item.serialize->Unpack(blob, *item.block);
      } catch (const std::exception& e) {
         TARVO_WARN(options, "LoadOption: {} kept its defaults: {}", item.key, e.what());
      }
   }
}

bool Container::Save(vazu::database::Database& database)
{
   // Every dirty block in one transaction: a kill or a failure half-way
   // never leaves blocks of two saves side by side.
   std::vector<const Item*> saved;
   // Runs parallel to `saved`: blobs[i] belongs to saved[i]. A Pack that throws adds to neither,
   // so the indices stay in step.
   std::vector<std::vector<std::uint8_t>> blobs;
   bool failed = false;
   for (const Item& item : m_items) {
      if (!item.block->IsDirty()) {
         continue;
      }
      try {
         blobs.push_back(item.serialize->Pack(*item.block));
      } catch (const std::exception& e) {
         TARVO_WARN(options, "SaveOption: {} not packed: {}", item.key, e.what());
         failed = true;
         continue;
      }
      const std::vector<std::uint8_t>& blob = blobs.back();
      TARVO_OUT(options, "SaveOption: {} size {}, back {}", item.key, blob.size(),
                blob.empty() ? 0u : unsigned(blob.back()));
      saved.push_back(&item);
   }
   if (saved.empty()) {
      return false;
   }
   std::vector<vazu::database::Row> rows;
   rows.reserve(saved.size());
   for (std::size_t i = 0; i < saved.size(); ++i) {
      rows.push_back({vazu::database::id::Option(saved[i]->key), blobs[i]});
   }
   if (!database.ImplSetBLOBs(rows)) {
      std::string keys;
      for (const Item* item : saved) {
         keys += (keys.empty() ? "" : ", ") + std::to_string(item->key);
      }
      TARVO_WARN(options, "SaveOption: {} not stored, kept for the next save", keys);
      return false;
   }
   // The flags are cleared only after the store succeeded; otherwise the next save would skip
   // changes that were never written.
   for (const Item* item : saved) {
      item->block->SetDirty(false);
   }
   // With three dirty blocks of which one cannot be packed, two are stored and become clean, the
   // third stays dirty and the result is false.
   return !failed;
}

} // namespace option
