#pragma once

#include "panel/AbstractItemConfig.h"
#include "panel/items/utils/ParIndTit.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace panel::minibar {

// The strip's measures in screen pixels (not scaled), and two colours the
// owners set for their own look.
class Style
{
public:
   // A single bar; a multi-value bar is its columns and the gaps between.
   int GetBarWidth(int count) const;
   void SetColors(const QColor& first, const QColor& second);
   const QColor& GetFirstColor() const noexcept { return m_colors[0]; }
   const QColor& GetSecondColor() const noexcept { return m_colors[1]; }

   std::uint8_t barWidth = 7;
   std::uint8_t columnWidth = 4;
   std::uint8_t barGap = 10;
   std::uint8_t columnGap = 2;
   std::uint8_t textSize = 11; // design pixels
   std::uint8_t margin = 2;

private:
   QColor m_colors[2] = {QColor(0x44, 0x44, 0x44), QColor(0, 0, 0)};
};

// One bar: a parameter's value (or one column per value of a multi-value
// parameter) filled from the bottom in its band colour.
class Bar
{
public:
   explicit Bar(const item::utils::ParIndTit& reference) : m_reference(reference) {}

   // The number of values of the parameter.
   int GetCount() const;
   // The outer rectangle; the bar rectangle leaves room above for the group
   // title and below for two letters.
   void SetRects(const QRect& outer, int topInset, int bottomInset);
   void Draw(PainterGL* painter, const Style& style) const;
   // Whether the reference's value is crossed now.
   bool IsStale() const;

   const item::utils::ParIndTit& GetReference() const noexcept { return m_reference; }
   const QRect& GetOuterRect() const noexcept { return m_outer; }
   const QRect& GetBarRect() const noexcept { return m_bar; }

private:
   // The stamp of the value drawn.
   std::uint32_t DrawColumn(PainterGL* painter, float x, float thickness, int index) const;

   item::utils::ParIndTit m_reference;
   QRect m_outer{0, 0, -1, -1};
   QRect m_bar{0, 0, -1, -1};
};

// A titled group of bars side by side.
class Group
{
public:
   Group(const QString& title, const std::vector<item::utils::ParIndTit>& references);

   // The bars' widths and the gaps between them.
   int GetWidth(const Style& style) const;
   void Layout(const QRect& rect, const Style& style);
   void Draw(PainterGL* painter, const Style& style) const;
   std::vector<item::utils::ParIndTit> GetVecPIT() const;

   const QRect& GetRect() const noexcept { return m_rect; }
   const QString& GetTitle() const noexcept { return m_title; }
   const std::vector<Bar>& GetBars() const noexcept { return m_bars; }

private:
   QRect m_rect;
   QString m_title;
   std::vector<Bar> m_bars;
};

using GroupData = std::vector<std::pair<QString, std::vector<item::utils::ParIndTit>>>;

// A narrow strip of many engine values as thin bars in titled groups. The
// titles and letters are painted once; every frame adds the fills and the
// crosses of stale values.
class Minibar : public AbstractItemConfig
{
public:
   explicit Minibar(const QColor& background);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;
   virtual QImage CreateBackground() const;

   // An empty list is ignored.
   void AddGroup(const QString& title, const std::vector<item::utils::ParIndTit>& references);
   GroupData GetGroupData() const;
   // Places the groups in the item's rectangle, sharing the free width.
   void Layout();

   Style& GetStyle() noexcept { return m_style; }
   const Style& GetStyle() const noexcept { return m_style; }
   const std::vector<Group>& GetGroups() const noexcept { return m_groups; }

private:
   QColor m_background;
   Style m_style;
   int m_image = -1;
   std::vector<Group> m_groups;
};

} // namespace panel::minibar
