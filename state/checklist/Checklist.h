#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The pilot's checklists: a tree of named groups whose leaves are
// checklists of items, and the checklist being walked. GUI thread only.
namespace vazu::checklist {

class Item
{
public:
   Item() = default;
   Item(std::string_view title, std::string_view action, std::string_view voiceText,
        std::vector<std::uint8_t>&& voiceBin)
      : m_title(title), m_action(action), m_voiceText(voiceText), m_voiceBin(std::move(voiceBin))
   {
   }

   const std::string& GetTitle() const noexcept { return m_title; }
   const std::string& GetAction() const noexcept { return m_action; }
   // The text for speech synthesis.
   const std::string& GetVoiceText() const noexcept { return m_voiceText; }
   // A recorded clip played as is; empty when there is none.
   const std::vector<std::uint8_t>& GetVoiceBin() const noexcept { return m_voiceBin; }
   void SetAudioBin(std::span<const std::uint8_t> clip) { m_voiceBin.assign(clip.begin(), clip.end()); }

   friend bool operator==(const Item&, const Item&) = default;

private:
   std::string m_title;
   std::string m_action;
   std::string m_voiceText;
   std::vector<std::uint8_t> m_voiceBin;
};

class Node
{
public:
   // 1 a checklist (holds items); any other value a group (holds nodes).
   enum class Type : std::uint8_t
   {
      Group = 0,
      Checklist = 1,
   };

   Node(std::string&& name, Type type) : m_name(std::move(name)), m_type(type) {}
   Node(const Node&) = delete;
   Node& operator=(const Node&) = delete;

   Node* GetParent() const noexcept { return m_parent; }
   const std::string& GetName() const noexcept { return m_name; }
   void SetName(std::string&& name) { m_name = std::move(name); }
   Type GetType() const noexcept { return m_type; }
   bool IsChecklist() const noexcept { return m_type == Type::Checklist; }

   const std::vector<Item>& GetItems() const noexcept { return m_items; }
   std::vector<Item>& GetItems() noexcept { return m_items; }
   void AddItem(Item&& item) { m_items.push_back(std::move(item)); }

   int GetChildCount() const noexcept { return static_cast<int>(m_children.size()); }
   // The added node, its parent set to this one.
   Node* AddChild(std::unique_ptr<Node> child);
   // At index; an index below 0 or at or beyond the count appends.
   Node* InsertChild(int index, std::unique_ptr<Node> child);
   // Indexes outside the children are ignored (nothing, null, false).
   void DeleteChild(int index);
   std::unique_ptr<Node> TakeChild(int index);
   Node* GetChild(int index) noexcept;
   const Node* GetChild(int index) const noexcept;
   bool Swap(int a, int b) noexcept;

   // The node whose items hold the item: this one, then the children depth
   // first; null when none does.
   const Node* FindItemOwner(const Item* item) const noexcept;
   // Index among the children, or -1.
   int FindChildIndex(const Node* child) const noexcept;
   // Index in the parent; 0 for the root or when not found.
   int FindChildIndexInParent() const noexcept;
   // This node's items, then each child's, depth first (appended).
   void GetAllItems(std::vector<const Item*>& items) const;
   std::vector<const Item*> GetAllSubTreeItems() const;

   // Same names, types, items and children.
   bool IsSameTree(const Node& other) const;

private:
   Node* m_parent = nullptr;
   std::string m_name;
   std::vector<Item> m_items;
   std::vector<std::unique_ptr<Node>> m_children;
   Type m_type = Type::Group;
};

// The checklist being walked and its current item.
class ActiveList
{
public:
   using VoiceCallback = std::function<void(std::span<const std::uint8_t>)>;

   // Plays recorded clips; may be empty.
   void SetVoiceCallback(VoiceCallback callback) { m_voice = std::move(callback); }

   // Activates a checklist on its first item (playing its clip); a node
   // without items, or null, leaves none active.
   void Set(const Node* node);
   // One item back (negative), none (0) or on (positive). Stepping past the
   // last item ends the checklist. True when the item changed.
   bool MoveCurrent(int step);

   bool IsActive() const noexcept { return m_node != nullptr; }
   const Node* GetNode() const noexcept { return m_node; }
   int GetIndex() const noexcept { return m_index; }

   // "<name> <progress>%"; empty when no checklist is active.
   std::string GetTitle() const;
   // "<title> : <action>" of the item, "Begining" before the first, "End"
   // past the last, empty when no checklist is active.
   std::string GetText(int index) const;
   std::span<const std::uint8_t> GetCurrentVoice() const noexcept;

private:
   const Node* m_node = nullptr;
   int m_index = -1;
   VoiceCallback m_voice;
};

// The loaded tree with the checklist being walked in it. Replacing the
// tree invalidates every ActiveList pointing into it: the owner ends them
// first (ActiveList::Set(nullptr)), as this one does with its own.
class Checklist
{
public:
   // The tree read from the file replaces the current one in every case (a
   // failed load leaves none); true when a tree is loaded now. The active
   // checklist ends first: it points into the old tree.
   bool Load(const std::string& path);

   const Node* GetRoot() const noexcept { return m_root.get(); }
   Node* GetRoot() noexcept { return m_root.get(); }
   void SetRoot(std::unique_ptr<Node> root)
   {
      m_active.Set(nullptr);
      m_root = std::move(root);
   }

   // The checklist being walked (in this tree).
   ActiveList& GetActive() noexcept { return m_active; }
   const ActiveList& GetActive() const noexcept { return m_active; }

private:
   std::unique_ptr<Node> m_root;
   ActiveList m_active;
};

} // namespace vazu::checklist
