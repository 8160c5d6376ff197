#pragma once

#include "panel/AbstractItem.h"

#include <QPolygonF>
#include <QRect>
#include <QVector>

#include <string>
#include <string_view>
#include <vector>

namespace panel::item {

// One tab of a Tab: its content (not owned), its title and its outline.
class TabItem
{
public:
   TabItem(std::string_view title, AbstractItem* content);

   void SetGeometry(const QRect& content, const QRect& tab);
   void DrawTab(PainterGL* painter, int pen) const;
   void DrawBackground(PainterGL* painter, int pen) const;
   void DrawContent(PainterGL* painter) const;
   bool IsInside(const QPoint& p) const;
   bool IsInsideTab(const QPoint& p) const { return m_tab.contains(p); }

   // The title's font height for a tab of this width.
   static float GetTitleHeight(bool active, int tabWidth) noexcept
   {
      return (active ? 0.6f : 0.5f) * static_cast<float>(tabWidth);
   }

   AbstractItem* GetContent() const noexcept { return m_content; }
   const QRect& GetTabRect() const noexcept { return m_tab; }
   const QPolygonF& GetOutline() const noexcept { return m_outline; }

private:
   void DrawTitle(PainterGL* painter, bool active) const;

   AbstractItem* m_content = nullptr;
   std::string m_title;
   QRect m_tab;
   std::vector<unsigned int> m_triangles;
   QPolygonF m_outline;
};

// Shows one content at a time with a column of vertical tabs down its right
// edge. Touching the active tab slides the whole Tab out to the left but for
// the tab column, and back.
class Tab : public AbstractItem
{
public:
   static constexpr int TabWidth = 40;
   static constexpr int TabMargin = 5;
   static constexpr int TabLength = 120;

   explicit Tab(const QString& name);
   ~Tab() override;

   void Draw(PainterGL* painter) override;
   void Notify(unsigned int code) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   void PrepareDraw(PainterGL* painter) override;

   void Add(TabItem* tab);
   AbstractItem* GetActiveItem() const;
   AbstractItem* GetItem(int i) const;
   // Lays the tabs out for the current size (also done by PrepareDraw).
   void LayOut();

private:
   bool HasActiveAt(const QPoint& p) const;

   QVector<TabItem*> m_tabs;
   TabItem* m_active = nullptr;
   int m_pen = -1;
};

} // namespace panel::item
