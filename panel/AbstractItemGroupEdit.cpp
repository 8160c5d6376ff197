#include "panel/AbstractItemGroupEdit.h"

#include "foundation/log/Log.h"

#include <QColor>

#include <array>

namespace panel {

QSize AbstractItemGroupEdit::s_screen;

// Drag state -------------------------------------------------------------------

AbstractItemGroupEdit::PanHelper::PanHelper(const QPointF& start, AbstractItem* item, Mode mode)
   : m_start(start.toPoint()), m_item(item), m_mode(mode)
{
   if (item != nullptr) {
      m_startWidth = item->GetWidth();
      m_startHeight = item->GetHeight();
      m_startX = item->GetGeometry().x();
      m_startY = item->GetGeometry().y();
   }
}

bool AbstractItemGroupEdit::PanHelper::Update(const QPoint& start, const QPoint& now)
{
   if (m_item == nullptr || start != m_start) {
      return false;
   }
   const QPoint d = now - start;
   if (m_mode == Mode::Move) {
      int x = m_startX + d.x();
      int y = m_startY + d.y();
      // Close to the edge snaps to it; nothing goes to a negative place.
      if (x < SnapDistance) {
         x = 0;
      }
      if (y < SnapDistance) {
         y = 0;
      }
      m_item->Move(QPoint(x, y), false);
      return true;
   }
   const int height = m_startHeight + d.y();
   const int width = m_item->GetAspectRatio() > 0 ? m_item->SuggestWidth(height) : m_startWidth + d.x();
   // A drag past the top-left corner keeps at least one pixel.
   QRect g = m_item->GetGeometry();
   g.setSize(QSize(std::max(width, 1), std::max(height, 1)));
   m_item->SetGeometry(g);
   return true;
}

// Group ----------------------------------------------------------------------

AbstractItemGroupEdit::AbstractItemGroupEdit(const QString& name) : AbstractItemGroup(name) {}

AbstractItemGroupEdit::~AbstractItemGroupEdit()
{
   m_selected = nullptr;
   m_callback = nullptr;
}

AbstractItemGroupEdit* AbstractItemGroupEdit::AsSelectingGroup(AbstractItem* item)
{
   auto* group = dynamic_cast<AbstractItemGroupEdit*>(item);
   return group != nullptr && group->GetSelected() != nullptr ? group : nullptr;
}

void AbstractItemGroupEdit::Insert(const AbstractItem* before, std::unique_ptr<AbstractItem>&& item)
{
   const auto it = Find(before);
   const auto index = static_cast<std::size_t>(it - GetChildren().begin());
   InsertItem(index, std::move(item));
}

void AbstractItemGroupEdit::AskAction(AbstractItem* item)
{
   if (m_callback) {
      m_callback(this, item);
   }
}

QRect AbstractItemGroupEdit::GetResizeHandle(const AbstractItem* item) const
{
   const QRect g = item->GetGeometry();
   if (g.size() == s_screen) {
      return {};
   }
   return QRect(QPoint(g.right() - HandleSide, g.bottom() - HandleSide), QPoint(g.right() - 1, g.bottom() - 1));
}

QRect AbstractItemGroupEdit::GetPanHandle(const AbstractItem* item) const
{
   const QRect g = item->GetGeometry();
   if (g.size() == s_screen) {
      return {};
   }
   return QRect(g.topLeft(), QSize(HandleSide, HandleSide));
}

bool AbstractItemGroupEdit::IsResizeHandle(const QPoint& p, const AbstractItem* item) const
{
   return m_resizeEnabled && GetResizeHandle(item).contains(p);
}

AbstractItem* AbstractItemGroupEdit::GetFirstEditable() const
{
   for (const auto& c : GetChildren()) {
      if (c->IsEditable()) {
         return c.get();
      }
   }
   return nullptr;
}

AbstractItem* AbstractItemGroupEdit::GetNextEditable(Children::const_iterator it) const
{
   const auto& children = GetChildren();
   if (it == children.end()) {
      return nullptr;
   }
   for (auto next = it + 1; next != children.end(); ++next) {
      if ((*next)->IsEditable()) {
         return next->get();
      }
   }
   return it->get();
}

AbstractItem* AbstractItemGroupEdit::GetPrevEditable(Children::const_iterator it) const
{
   const auto& children = GetChildren();
   if (it == children.end()) {
      return nullptr;
   }
   for (auto prev = it; prev != children.begin();) {
      --prev;
      if ((*prev)->IsEditable()) {
         return prev->get();
      }
   }
   return it->get();
}

void AbstractItemGroupEdit::Unselect()
{
   AbstractItem* selected = m_selected;
   m_selected = nullptr;
   if (auto* group = dynamic_cast<AbstractItemGroupEdit*>(selected)) {
      group->Unselect();
   }
}

void AbstractItemGroupEdit::Remove(const AbstractItem* item)
{
   if (item != nullptr && item == m_selected) {
      const auto it = Find(item);
      AbstractItem* next = GetNextEditable(it);
      if (next == item) {
         next = GetPrevEditable(it);
      }
      m_selected = next == item ? nullptr : next;
   }
   if (m_pan.GetItem() == item) {
      m_pan = PanHelper();
   }
   AbstractItemGroup::Remove(item);
}

void AbstractItemGroupEdit::ReplaceItem(AbstractItem* old, std::unique_ptr<AbstractItem>&& replacement)
{
   if (old != nullptr && old == m_selected && Contains(old)) {
      m_selected = replacement.get();
   }
   if (m_pan.GetItem() == old) {
      m_pan = PanHelper();
   }
   AbstractItemGroup::ReplaceItem(old, std::move(replacement));
}

void AbstractItemGroupEdit::Clear()
{
   m_selected = nullptr;
   m_pan = PanHelper();
   AbstractItemGroup::Clear();
}

void AbstractItemGroupEdit::Notify(unsigned int code)
{
   AbstractItemGroup::Notify(code);
   if (code == 13 && IsEditMode()) {
      Unprepare();
   }
   if (code == NotifyEditModeOn || code == NotifyEditModeOff) {
      m_selected = nullptr;
   }
}

void AbstractItemGroupEdit::PrepareDraw(PainterGL* painter)
{
   opengl::TextureAtlas::Stops stops;
   stops.emplace_back(0.2f, QColor(Qt::yellow));
   m_selectionPen = painter->GetAtlas().AddImage(16, std::move(stops), "");
}

void AbstractItemGroupEdit::Draw(PainterGL* painter)
{
   AbstractItemGroup::Draw(painter);
   if (!IsEditMode() || m_selected == nullptr || !Contains(m_selected)) {
      return;
   }
   painter->SetTopLayer();
   const QRectF r(m_selected->GetGeometry());
   const std::array<QPointF, 5> frame = {r.topLeft(), QPointF(r.left() + r.width(), r.top()),
                                         QPointF(r.left() + r.width(), r.top() + r.height()),
                                         QPointF(r.left(), r.top() + r.height()), r.topLeft()};
   const float width = AsSelectingGroup(m_selected) != nullptr ? 1.5f : 7.0f;
   painter->AddPolyline(frame, m_selectionPen, width, false, 0);
}

bool AbstractItemGroupEdit::OnTouch(const QPoint& p)
{
   if (!IsEditMode()) {
      return AbstractItemGroup::OnTouch(p);
   }
   AbstractItem* target = FindItem(p);
   if (target == nullptr) {
      m_selected = nullptr;
      AskAction(this);
      return true;
   }
   if (target != m_selected) {
      Unselect();
      if (target->IsEditable()) {
         m_selected = target;
      }
   }
   if (auto* group = dynamic_cast<AbstractItemGroupEdit*>(target)) {
      if (IsResizeHandle(p, target)) {
         AskAction(target);
      } else if (group->OnTouch(p - target->GetGeometry().topLeft())) {
         Notify(8);
      } else {
         AskAction(target);
      }
      return true;
   }
   TARVO_DEBUG(panel, "Click {}", target->GetName().toStdString());
   AskAction(target);
   return true;
}

bool AbstractItemGroupEdit::OnPan(const QPoint& start, const QPoint& now)
{
   if (!IsEditMode()) {
      return AbstractItemGroup::OnPan(start, now);
   }
   if (m_pan.Update(start, now)) {
      Notify(8);
      return true;
   }
   AbstractItem* item = FindItem(start);
   if (item == nullptr) {
      return false;
   }
   if (auto* group = dynamic_cast<AbstractItemGroupEdit*>(item)) {
      const QPoint o = item->GetGeometry().topLeft();
      if (group->OnPan(start - o, now - o)) {
         Notify(8);
         return true;
      }
   }
   if (IsResizeHandle(start, item)) {
      m_pan = PanHelper(start, item, PanHelper::Mode::Resize);
      return true;
   }
   if (GetPanHandle(item).contains(start)) {
      m_pan = PanHelper(start, item, PanHelper::Mode::Move);
      return true;
   }
   return false;
}

bool AbstractItemGroupEdit::OnKnob(const QPoint& p, int steps)
{
   if (!IsEditMode() || GetChildren().empty()) {
      return AbstractItemGroup::OnKnob(p, steps);
   }
   if (m_selected == nullptr || !Contains(m_selected)) {
      m_selected = GetFirstEditable();
      return m_selected != nullptr;
   }
   if (AbstractItemGroupEdit* group = AsSelectingGroup(m_selected)) {
      if (group->OnKnob(p, steps)) {
         return true;
      }
   }
   AbstractItem* next = steps < 1 ? GetPrevEditable(Find(m_selected)) : GetNextEditable(Find(m_selected));
   if (next != m_selected) {
      Unselect();
      m_selected = next;
   }
   return true;
}

bool AbstractItemGroupEdit::OnOk()
{
   if (!IsEditMode()) {
      return AbstractItemGroup::OnOk();
   }
   if (m_selected == nullptr) {
      return false;
   }
   if (AbstractItemGroupEdit* group = AsSelectingGroup(m_selected)) {
      return group->OnOk();
   }
   AskAction(m_selected);
   return true;
}

bool AbstractItemGroupEdit::OnCancel()
{
   if (!IsEditMode()) {
      return AbstractItemGroup::OnCancel();
   }
   if (m_selected == nullptr) {
      return false;
   }
   if (AbstractItemGroupEdit* group = AsSelectingGroup(m_selected)) {
      return group->OnCancel();
   }
   m_selected = nullptr;
   return true;
}

} // namespace panel
