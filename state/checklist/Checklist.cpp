/*
 * Keeps the checklist tree and walks the pilot through one checklist of it. Nodes own their
 * children through unique_ptr and point back to the parent, so inserting and taking a child must
 * keep both sides in step. ActiveList only borrows a node: Set starts at the first item,
 * MoveCurrent steps and plays clips, and going past the end clears it. Load therefore ends the
 * walk before it replaces the tree.
 */
#include "state/checklist/Checklist.h"

#include "state/checklist/SerializeJSON.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace vazu::checklist {

Node* Node::AddChild(std::unique_ptr<Node> child)
{
   return InsertChild(-1, std::move(child));
}

Node* Node::InsertChild(int index, std::unique_ptr<Node> child)
{
   if (!child) {
      return nullptr;
   }
   child->m_parent = this;
   Node* added = child.get();
   if (index < 0 || index >= GetChildCount()) {
      m_children.push_back(std::move(child));
   } else {
      m_children.insert(m_children.begin() + index, std::move(child));
   }
   return added;
}

void Node::DeleteChild(int index)
{
   TakeChild(index);
}

std::unique_ptr<Node> Node::TakeChild(int index)
{
   if (index < 0 || index >= GetChildCount()) {
      return nullptr;
   }
   // Ownership moves out before the erase, which would otherwise destroy the node; clearing the
   // parent then leaves it a detached root.
   std::unique_ptr<Node> child = std::move(m_children[static_cast<std::size_t>(index)]);
   m_children.erase(m_children.begin() + index);
   child->m_parent = nullptr;
   return child;
}

Node* Node::GetChild(int index) noexcept
{
   return index < 0 || index >= GetChildCount() ? nullptr : m_children[static_cast<std::size_t>(index)].get();
}

const Node* Node::GetChild(int index) const noexcept
{
   return index < 0 || index >= GetChildCount() ? nullptr : m_children[static_cast<std::size_t>(index)].get();
}

bool Node::Swap(int a, int b) noexcept
{
   if (a < 0 || b < 0 || a >= GetChildCount() || b >= GetChildCount()) {
      return false;
   }
   // Only the owning pointers trade places, so node addresses and parent links stay valid.
   std::swap(m_children[static_cast<std::size_t>(a)], m_children[static_cast<std::size_t>(b)]);
   return true;
}

const Node* Node::FindItemOwner(const Item* item) const noexcept
{
   for (const Item& own : m_items) {
      // Identity counts, not equality: a copy of an item has no owner here.
      if (&own == item) {
         return this;
      }
   }
   for (const auto& child : m_children) {
      if (const Node* owner = child->FindItemOwner(item)) {
         return owner;
      }
   }
   return nullptr;
}

int Node::FindChildIndex(const Node* child) const noexcept
{
   for (std::size_t i = 0; i < m_children.size(); ++i) {
      if (m_children[i].get() == child) {
         return static_cast<int>(i);
      }
   }
   return -1;
}

int Node::FindChildIndexInParent() const noexcept
{
   return m_parent != nullptr ? std::max(m_parent->FindChildIndex(this), 0) : 0;
}

void Node::GetAllItems(std::vector<const Item*>& items) const
{
   for (const Item& item : m_items) {
      // These pointers reach into the item vectors, so adding items to a node later can leave them
      // dangling.
      items.push_back(&item);
   }
   for (const auto& child : m_children) {
      child->GetAllItems(items);
   }
}

std::vector<const Item*> Node::GetAllSubTreeItems() const
{
   std::vector<const Item*> items;
   GetAllItems(items);
   return items;
}

bool Node::IsSameTree(const Node& other) const
{
   if (m_name != other.m_name || m_type != other.m_type || m_items != other.m_items
       || m_children.size() != other.m_children.size()) {
      return false;
   }
   for (std::size_t i = 0; i < m_children.size(); ++i) {
      if (!m_children[i]->IsSameTree(*other.m_children[i])) {
         return false;
      }
   }
   return true;
}

bool Checklist::Load(const std::string& path)
{
   m_active.Set(nullptr);
   m_root = SerializeJSON::Load(std::filesystem::path(path)).first;
   return m_root != nullptr;
}

void ActiveList::Set(const Node* node)
{
   m_node = node;
   // Starting at -1 lets the step below land on item 0 as a change, so its clip plays. With no
   // items that step calls Set(nullptr), whose own step returns at once on the null node.
   m_index = -1;
   MoveCurrent(1);
}

bool ActiveList::MoveCurrent(int step)
{
   if (m_node == nullptr) {
      return false;
   }
   // Only the direction counts: a step of 5 moves one item.
   const int sign = (step > 0) - (step < 0);
   const int previous = m_index;
   m_index = std::max(m_index + sign, 0);
   if (static_cast<std::size_t>(m_index) >= m_node->GetItems().size()) {
      Set(nullptr); // past the last item: the checklist is done
      return false;
   }
   // Stepping back from item 0 clamps to 0 again and ends here, so the clip does not replay.
   if (m_index == previous) {
      return false;
   }
   const auto& clip = m_node->GetItems()[static_cast<std::size_t>(m_index)].GetVoiceBin();
   if (m_voice && !clip.empty()) {
      m_voice(clip);
   }
   return true;
}

std::string ActiveList::GetTitle() const
{
   if (m_node == nullptr || m_node->GetItems().empty()) {
      return {};
   }
   // The added half makes the later cast round to nearest: with three items the title shows 33, 67
   // and 100 percent in turn.
   const float progress = static_cast<float>(m_index + 1) * 100.0f / static_cast<float>(m_node->GetItems().size())
                        + 0.5f;
   return fmt::format("{} {}%", m_node->GetName(), static_cast<int>(progress));
}

std::string ActiveList::GetText(int index) const
{
   if (m_node == nullptr) {
      return {};
   }
   if (index < 0) {
      return "Begining";
   }
   if (static_cast<std::size_t>(index) >= m_node->GetItems().size()) {
      return "End";
   }
   const Item& item = m_node->GetItems()[static_cast<std::size_t>(index)];
   return fmt::format("{} : {}", item.GetTitle(), item.GetAction());
}

std::span<const std::uint8_t> ActiveList::GetCurrentVoice() const noexcept
{
   // The item list can be changed through the node while it is walked, so the index is checked
   // again here.
   if (m_node == nullptr || m_index < 0 || static_cast<std::size_t>(m_index) >= m_node->GetItems().size()) {
      return {};
   }
   return m_node->GetItems()[static_cast<std::size_t>(m_index)].GetVoiceBin();
}

} // namespace vazu::checklist
