/*
 * Shows one of several contents beside a column of vertical tabs and routes input to it. LayOut
 * gives each TabItem its rectangles and outline in the Tab's own coordinates, and drawing and hit
 * tests read them afterwards. PrepareDraw makes the shared pen and lays out, so it has to come
 * before Draw; a later change of size needs LayOut again. Touches try the tabs first, then the
 * active content, while notifications reach every content.
 */
#include "panel/Tab.h"

#include "panel/Commons.h"

#include <array>

namespace panel::item {

TabItem::TabItem(std::string_view title, AbstractItem* content) : m_content(content), m_title(title) {}

void TabItem::SetGeometry(const QRect& c, const QRect& t)
{
   if (m_content != nullptr) {
      m_content->SetGeometry(
         QRect(QPoint(c.left() + 2, c.top() + 2), QPoint(c.right() - (t.right() - t.left()) - 5, c.bottom() - 4)));
   }
   m_tab = t;
   const double m = (c.right() - c.left()) - (t.right() - t.left());
   const double w = c.right() - c.left() + 1;
   const double h = c.bottom() - c.top() + 1;
   // Content area and tab in one outline, clockwise from the top left. With a width of 400, a
   // height of 800 and the first tab, m is 360 and the tab's corners, points 2 to 5, are (360, 5),
   // (400, 5), (400, 124) and (360, 124).
   m_outline = QPolygonF({QPointF(0, 0), QPointF(m, 0), QPointF(m, t.top()), QPointF(w, t.top()),
                          QPointF(w, t.bottom()), QPointF(m, t.bottom()), QPointF(m, h), QPointF(0, h)});
   // Indices into m_outline, so both have to be rebuilt together.
   m_triangles = PainterGL::Triangulate(m_outline);
}

void TabItem::DrawTitle(PainterGL* painter, bool active) const
{
   // The matrix is restored afterwards, so the move to the tab's centre and the quarter turn
   // affect the title alone.
   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>((m_tab.left() + m_tab.right()) / 2),
                                  static_cast<float>((m_tab.top() + m_tab.bottom()) / 2), 0);
   painter->GetMatrix().rotate(90, 0, 0, 1);
   painter->SetFont(GetTitleHeight(active, m_tab.width()), QColor(Qt::white), 1.1f, QColor(Qt::black),
                    active ? 0.2f : 0.1f);
   painter->AddText(m_title, QPointF(0, 0), 0.5f, 0.5f);
   painter->PopMatrix();
}

void TabItem::DrawTab(PainterGL* painter, int pen) const
{
   // The outline is empty until SetGeometry has run, as for a tab added since the last LayOut, and
   // the indexing below needs points 2 to 5.
   if (m_outline.size() < 8) {
      return;
   }
   const std::array<QPointF, 4> side = {m_outline[2], m_outline[3], m_outline[4], m_outline[5]};
   painter->AddPolyline(side, pen, 3, false, 0);
   const QColor c = GetStdColor(Color::GreyShade);
   // Red goes into the lowest byte and alpha into the highest; the cast keeps an alpha above 127
   // from overflowing a signed int.
   painter->AddArea(QRectF(m_tab),
                    c.red() | (c.green() << 8) | (c.blue() << 16) | (static_cast<unsigned>(c.alpha()) << 24));
   DrawTitle(painter, false);
}

void TabItem::DrawBackground(PainterGL* painter, int pen) const
{
   if (m_outline.size() < 8) {
      return;
   }
   const QColor c = GetStdColor(Color::GreyShade);
   const unsigned packed = c.red() | (c.green() << 8) | (c.blue() << 16) | (static_cast<unsigned>(c.alpha()) << 24);
   painter->AddArea(std::span<const QPointF>(m_outline.constData(), static_cast<std::size_t>(m_outline.size())),
                    m_triangles, packed);
   painter->AddPolyline(std::span<const QPointF>(m_outline.constData(), static_cast<std::size_t>(m_outline.size())),
                        pen, 4, false, 0);
   DrawTitle(painter, true);
}

void TabItem::DrawContent(PainterGL* painter) const
{
   if (m_content == nullptr) {
      return;
   }
   // This translation stays in the matrix, so Tab::Draw leaves the content until last.
   const QPoint tl = m_content->GetGeometry().topLeft();
   painter->GetMatrix().translate(static_cast<float>(tl.x()), static_cast<float>(tl.y()), 0);
   m_content->Draw(painter);
}

bool TabItem::IsInside(const QPoint& p) const
{
   if (m_content == nullptr) {
      return false;
   }
   return p.x() >= 0 && p.y() >= 0 && p.x() <= m_content->GetWidth() - 1 && p.y() <= m_content->GetHeight() - 1;
}

Tab::Tab(const QString& name) : AbstractItem(name, QRect()) {}

Tab::~Tab() = default;

void Tab::Add(TabItem* tab)
{
   if (tab == nullptr) {
      return;
   }
   // Only the pointer is kept, so the caller's TabItem has to outlive its use here.
   m_tabs.push_back(tab);
   if (m_active == nullptr) {
      m_active = tab;
   }
}

AbstractItem* Tab::GetActiveItem() const
{
   return m_active != nullptr ? m_active->GetContent() : nullptr;
}

AbstractItem* Tab::GetItem(int i) const
{
   return i >= 0 && i < m_tabs.size() ? m_tabs[i]->GetContent() : nullptr;
}

void Tab::LayOut()
{
   const int w = GetWidth();
   const int h = GetHeight();
   const QRect content(0, 0, w, h);
   // Tabs of 120 with gaps of 5 start at 5, 130, 255 and so on.
   QRect tab(QPoint(w - TabWidth, TabMargin), QPoint(w - 1, TabMargin + TabLength - 1));
   for (TabItem* t : m_tabs) {
      t->SetGeometry(content, tab);
      tab.translate(0, TabLength + TabMargin);
   }
}

void Tab::PrepareDraw(PainterGL* painter)
{
   m_pen = painter->GetAtlas().AddImage(
      16, {{0.0f, QColor(Qt::white)}, {0.4f, QColor(Qt::white)}, {0.5f, QColor(Qt::black)}}, std::string());
   LayOut();
}

void Tab::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   for (TabItem* t : m_tabs) {
      if (t != m_active) {
         t->DrawTab(painter, m_pen);
      }
   }
   if (m_active != nullptr) {
      m_active->DrawBackground(painter, m_pen);
      m_active->DrawContent(painter);
   }
}

bool Tab::HasActiveAt(const QPoint& p) const
{
   return m_active != nullptr && m_active->GetContent() != nullptr && m_active->IsInside(p);
}

bool Tab::OnTouch(const QPoint& p)
{
   for (TabItem* t : m_tabs) {
      if (!t->IsInsideTab(p)) {
         continue;
      }
      const int top = GetGeometry().top();
      if (t == m_active) {
         if (GetGeometry().left() != 0) {
            Move(QPoint(0, top), true);
         } else {
            // Only reached with left at 0, so right + 1 is the width: a width of 400 moves to 40 -
            // 400 = -360, which leaves the 40 pixel tab column in view.
            Move(QPoint(TabWidth - (GetGeometry().right() + 1), top), true);
         }
      } else {
         m_active = t;
         // Picking another tab also slides a Tab that was moved out back in.
         if (GetGeometry().left() != 0) {
            Move(QPoint(0, top), true);
         }
      }
      return true;
   }
   return HasActiveAt(p) ? m_active->GetContent()->OnTouch(p) : false;
}

bool Tab::OnTouchStart(const QPoint& p)
{
   return HasActiveAt(p) ? m_active->GetContent()->OnTouchStart(p) : false;
}

bool Tab::OnLongTouch(const QPoint& p)
{
   return HasActiveAt(p) ? m_active->GetContent()->OnLongTouch(p) : false;
}

bool Tab::OnPan(const QPoint& start, const QPoint& now)
{
   // The start decides, so a pan that leaves the content still goes to it.
   return HasActiveAt(start) ? m_active->GetContent()->OnPan(start, now) : false;
}

bool Tab::OnKnob(const QPoint& p, int steps)
{
   if (m_active == nullptr || m_active->GetContent() == nullptr || p != QPoint(0, 0)) {
      return false;
   }
   return m_active->GetContent()->OnKnob(p, steps);
}

void Tab::Notify(unsigned int code)
{
   for (TabItem* t : m_tabs) {
      if (t->GetContent() != nullptr) {
         t->GetContent()->Notify(code);
      }
   }
}

} // namespace panel::item
