#pragma once

#include "options/OptionBase.h"
#include "options/OptionKey.h"
#include "options/OptionSerialize.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vazu::database {
class Database;
}

namespace option {

// Binds each option block to its key and its serializer, in registration
// order, which is also the order of loading and saving. The blocks are not
// owned (they are members of the option set); the serializers are.
class Container
{
public:
   struct Item
   {
      Key key;
      Base* block;
      std::unique_ptr<Serialize> serialize;
   };

   Container() = default;
   Container(const Container&) = delete;
   Container& operator=(const Container&) = delete;

   // Keys are unique by construction; nothing checks.
   void Register(Key key, Base& block, std::unique_ptr<Serialize> serialize);
   const Item* Find(Key key) const noexcept;
   const std::vector<Item>& GetItems() const noexcept { return m_items; }

   bool IsDirty() const noexcept;
   // The stored form of the block, empty for an unregistered key.
   std::vector<std::uint8_t> GetBLOB(Key key) const;
   // Reads a stored form into the block of the key. True when it was read;
   // false for an unregistered key or bytes ignored or refused (the block
   // then unchanged, a refusal logged).
   bool SetBLOB(Key key, std::span<const std::uint8_t> blob);

   // Reads every block from the settings database; a block whose row is
   // missing or unreadable keeps its values.
   void Load(const vazu::database::Database& database);
   // Writes every dirty block. A block whose store failed stays dirty.
   // True when at least one block was written and none failed.
   bool Save(vazu::database::Database& database);

private:
   std::vector<Item> m_items;
};

} // namespace option
