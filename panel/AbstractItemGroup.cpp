#include "panel/AbstractItemGroup.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace panel {

AbstractItemGroup::AbstractItemGroup(const QString& name) : AbstractItem(name, QRect()) {}

AbstractItemGroup::~AbstractItemGroup()
{
   AbstractItemGroup::Clear();
}

void AbstractItemGroup::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   for (const auto& child : m_children) {
      // Edit mode shows the invisible ones too (spaces and stretches).
      if (!child->IsVisible() && !m_editMode) {
         continue;
      }
      painter->SetBaseLayer();
      painter->PushMatrix();
      const QPoint at = child->GetGeometry().topLeft();
      painter->GetMatrix().translate(static_cast<float>(at.x()), static_cast<float>(at.y()), 0);
      child->Draw(painter);
      painter->PopMatrix();
   }
}

void AbstractItemGroup::RenderLocal(PainterGL* painter, PainterGL::Local local)
{
   for (const auto& child : m_children) {
      if (child->IsVisible()) {
         child->RenderLocal(painter, local);
      }
   }
}

void AbstractItemGroup::Notify(unsigned int code)
{
   for (const auto& child : m_children) {
      child->Notify(code);
   }
   if (code == NotifyEditModeOn && IsEditable()) {
      m_editMode = true;
   } else if (code == NotifyEditModeOff) {
      m_editMode = false;
   }
}

template <typename Offer>
bool AbstractItemGroup::OfferAt(const QPoint& p, Offer&& offer)
{
   for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
      AbstractItem& child = **it;
      if (child.IsVisible() && child.GetGeometry().contains(p) && offer(child, p - child.GetGeometry().topLeft())) {
         return true;
      }
   }
   return false;
}

bool AbstractItemGroup::OnTouch(const QPoint& p)
{
   return OfferAt(p, [](AbstractItem& c, const QPoint& q) { return c.OnTouch(q); });
}

bool AbstractItemGroup::OnTouchStart(const QPoint& p)
{
   return OfferAt(p, [](AbstractItem& c, const QPoint& q) { return c.OnTouchStart(q); });
}

bool AbstractItemGroup::OnLongTouch(const QPoint& p)
{
   return OfferAt(p, [](AbstractItem& c, const QPoint& q) { return c.OnLongTouch(q); });
}

bool AbstractItemGroup::OnPinch(const QPoint& p, float scale)
{
   return OfferAt(p, [scale](AbstractItem& c, const QPoint& q) { return c.OnPinch(q, scale); });
}

bool AbstractItemGroup::OnPan(const QPoint& start, const QPoint& now)
{
   return OfferAt(start, [&](AbstractItem& c, const QPoint& q) { return c.OnPan(q, now - c.GetGeometry().topLeft()); });
}

bool AbstractItemGroup::OnKnob(const QPoint& p, int steps)
{
   const bool everyone = p.isNull();
   for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
      AbstractItem& child = **it;
      if ((everyone || child.GetGeometry().contains(p)) && child.OnKnob(p, steps)) {
         return true;
      }
   }
   return false;
}

bool AbstractItemGroup::OnOk()
{
   return std::any_of(m_children.rbegin(), m_children.rend(), [](const auto& c) { return c->OnOk(); });
}

bool AbstractItemGroup::OnCancel()
{
   return std::any_of(m_children.rbegin(), m_children.rend(), [](const auto& c) { return c->OnCancel(); });
}

void AbstractItemGroup::Unprepare()
{
   AbstractItem::Unprepare();
   for (const auto& child : m_children) {
      child->Unprepare();
   }
}

void AbstractItemGroup::PrepareDraw(PainterGL*) {}

void AbstractItemGroup::AddItem(AbstractItem* item)
{
   if (item != nullptr) {
      m_children.emplace_back(item);
   }
}

void AbstractItemGroup::InsertItem(std::size_t index, std::unique_ptr<AbstractItem>&& item)
{
   if (item) {
      const std::size_t at = index < m_children.size() ? index : m_children.size();
      m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
   }
}

void AbstractItemGroup::Remove(const AbstractItem* item)
{
   const auto it = Find(item);
   if (it != m_children.end()) {
      m_children.erase(it);
   }
}

void AbstractItemGroup::ReplaceItem(AbstractItem* old, std::unique_ptr<AbstractItem>&& replacement)
{
   const auto it = Find(old);
   if (it != m_children.end()) {
      it->swap(replacement);
   }
}

void AbstractItemGroup::Clear()
{
   m_children.clear();
}

AbstractItem* AbstractItemGroup::FindItem(const QString& name)
{
   for (const auto& child : m_children) {
      if (child->GetName() == name) {
         return child.get();
      }
      if (auto* group = dynamic_cast<AbstractItemGroup*>(child.get())) {
         if (AbstractItem* found = group->FindItem(name)) {
            return found;
         }
      }
   }
   return nullptr;
}

AbstractItem* AbstractItemGroup::FindItem(const QPoint& p) const
{
   for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
      if ((*it)->GetGeometry().contains(p)) {
         return it->get();
      }
   }
   return nullptr;
}

AbstractItemGroup::Children::iterator AbstractItemGroup::Find(const AbstractItem* item)
{
   return std::find_if(m_children.begin(), m_children.end(), [item](const auto& c) { return c.get() == item; });
}

AbstractItemGroup::Children::const_iterator AbstractItemGroup::Find(const AbstractItem* item) const
{
   return std::find_if(m_children.begin(), m_children.end(), [item](const auto& c) { return c.get() == item; });
}

bool AbstractItemGroup::Contains(const AbstractItem* item) const
{
   return item != nullptr && Find(item) != m_children.end();
}

bool AbstractItemGroup::IsLast(const AbstractItem* item) const
{
   return item != nullptr && !m_children.empty() && m_children.back().get() == item;
}

std::optional<QPoint> AbstractItemGroup::Map(const QPoint& p, const AbstractItem* item) const
{
   const QPoint origin = GetGeometry().topLeft();
   for (const auto& child : m_children) {
      if (child.get() == item) {
         return p + origin;
      }
      if (const auto* group = dynamic_cast<const AbstractItemGroup*>(child.get())) {
         if (const std::optional<QPoint> mapped = group->Map(p, item)) {
            return *mapped + origin;
         }
      }
   }
   return std::nullopt;
}

void AbstractItemGroup::AddVisibleRects(std::size_t from, const QPoint& origin, std::vector<QRect>& rects) const
{
   for (std::size_t i = from; i < m_children.size(); ++i) {
      const AbstractItem& child = *m_children[i];
      if (!child.IsVisible()) {
         continue;
      }
      const QRect rect = child.GetGeometry().translated(origin);
      if (const auto* group = dynamic_cast<const AbstractItemGroup*>(&child)) {
         group->AddVisibleRects(0, rect.topLeft(), rects);
      } else if (!rect.isEmpty()) {
         rects.push_back(rect);
      }
   }
}

bool AbstractItemGroup::AddOverlayRects(const AbstractItem* item, const QPoint& origin, std::vector<QRect>& rects) const
{
   for (std::size_t i = 0; i < m_children.size(); ++i) {
      const AbstractItem* child = m_children[i].get();
      const auto* group = dynamic_cast<const AbstractItemGroup*>(child);
      if (child == item
          || (group != nullptr && group->AddOverlayRects(item, origin + child->GetGeometry().topLeft(), rects))) {
         // What comes after it here lies over it too.
         AddVisibleRects(i + 1, origin, rects);
         return true;
      }
   }
   return false;
}

std::vector<QRect> AbstractItemGroup::GetOverlayRects(const AbstractItem* item) const
{
   std::vector<QRect> rects;
   AddOverlayRects(item, GetGeometry().topLeft(), rects);
   return rects;
}

QPoint AbstractItemGroup::MapToScreen(const QPoint& p, const AbstractItem* item) const
{
   // Found or not is kept apart from the point, so an item left of the
   // screen's edge (negative x) still maps.
   return Map(p, item).value_or(QPoint(-1, -1));
}

std::vector<AbstractItem*> AbstractItemGroup::GetOwners(const AbstractItem* item)
{
   std::vector<AbstractItem*> owners;
   if (!OwnerSearchRecursive(this, item, owners)) {
      owners.clear();
   }
   return owners;
}

bool AbstractItemGroup::OwnerSearchRecursive(AbstractItemGroup* group, const AbstractItem* item,
                                             std::vector<AbstractItem*>& owners)
{
   owners.push_back(group);
   if (group->Contains(item)) {
      return true;
   }
   for (const auto& child : group->m_children) {
      if (auto* sub = dynamic_cast<AbstractItemGroup*>(child.get())) {
         if (OwnerSearchRecursive(sub, item, owners)) {
            return true;
         }
      }
   }
   owners.pop_back();
   return false;
}

void SimpleGroup::Initialize(PainterGL*) {}

bool AbstractItemGroup::NeedsFrame() const
{
   if (AbstractItem::NeedsFrame()) {
      return true;
   }
   return std::any_of(m_children.begin(), m_children.end(),
                      [](const std::unique_ptr<AbstractItem>& c) { return c->IsVisible() && c->NeedsFrame(); });
}

} // namespace panel
