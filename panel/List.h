#pragma once

#include "panel/AbstractItem.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace panel::item {

// The pen of the selection and box outlines, found in the atlas by its
// name (added the first time it is asked for).
int GetOutlinePen(PainterGL* painter);
// An entry's icon (an icon::Id) on the painter's top layer in the square,
// added to the atlas under its file path the first time.
void DrawListIcon(PainterGL* painter, std::uint32_t icon, const QRectF& square);

class List;

// The width in pixels of a text at a font height in pixels.
using TextWidth = std::function<double(std::string_view text, float size)>;
// Text widths from the painter's font.
TextWidth GetTextWidth(PainterGL* painter);

// One line of an entry's text as laid out: the text, the box it takes (its
// own width, the font height) and the font height.
struct EntryText
{
   std::string text;
   QRectF box;
   float size = 0;
};

// Where an entry draws its icon (empty without one) and its texts, in the
// entry's own pixels.
struct EntryLayout
{
   QRectF icon;
   std::vector<EntryText> texts;
};

// The lines of text broken at spaces so that each is at most width wide
// at the font height (a single word wider than that stays whole).
std::vector<std::string> BreakLines(std::string_view text, double width, float size, const TextWidth& measure);
// The font height, at most size, at which the text broken into lines fits
// the rectangle, with its lines; centred there when fx and fy are 0.5.
std::vector<EntryText> FitText(std::string_view text, const QRectF& rect, float size, float fx, float fy,
                               const TextWidth& measure);

// One entry of a touch list; its kinds add their own fields and drawing.
class ListEntryBase
{
public:
   ListEntryBase(std::string text, std::uint32_t icon, std::int32_t id, bool deletable, float aspect);
   virtual ~ListEntryBase() = default;
   ListEntryBase(const ListEntryBase&) = delete;
   ListEntryBase& operator=(const ListEntryBase&) = delete;

   // The owner's width over the aspect ratio.
   virtual int GetHeight() const;
   virtual void Draw(PainterGL* painter) const;
   // What Draw draws: the icon's square at the left, no wider than about a
   // third of the entry, and the text centred beside it, broken into lines
   // and made smaller where it would not fit. A kind that draws itself
   // overrides this with its own layout where its texts can meet (the
   // route list's leg rows do; the cards of a summary or a report do not).
   virtual EntryLayout GetLayout(const TextWidth& measure) const;

   List* GetOwner() const noexcept { return m_owner; }
   const std::string& GetText() const noexcept { return m_text; }
   std::uint32_t GetIconId() const noexcept { return m_icon; }
   std::int32_t GetId() const noexcept { return m_id; }
   bool IsDeletable() const noexcept { return m_deletable; }

private:
   friend class List;
   List* m_owner = nullptr;
   std::string m_text;
   std::uint32_t m_icon = 0;
   std::int32_t m_id = 0;
   bool m_deletable = false;
   float m_aspect = 1;
};

// A vertically scrolling list: a drag scrolls, a touch selects, a tap
// activates, the knob moves the selection and a sideways swipe of more than
// SwipeDelete pixels removes a deletable entry.
class List : public AbstractItem
{
public:
   static constexpr int SwipeDelete = 100;

   List();
   ~List() override;

   void Draw(PainterGL* painter) override;
   void Notify(unsigned int code) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   void PrepareDraw(PainterGL* painter) override;
   virtual void Remove(ListEntryBase* entry);
   virtual void OnClick(ListEntryBase* entry);

   void Append(std::unique_ptr<ListEntryBase> entry);
   void Clear();
   // The OK key: the selected entry's click; false without a selection.
   bool OnClick();
   ListEntryBase* GetElementAt(const QPoint& p) const;
   QPointF ConvToList(const QPointF& p) const { return {0, p.y() + m_scroll}; }
   QPointF ConvToScreen(const QPointF& p) const { return {0, p.y() - m_scroll}; }

   const std::vector<std::unique_ptr<ListEntryBase>>& GetEntries() const noexcept { return m_entries; }
   ListEntryBase* GetSelected() const noexcept { return m_selected; }
   float GetScroll() const noexcept { return m_scroll; }
   float GetSwipe() const noexcept { return m_swipe; }

private:
   std::vector<std::unique_ptr<ListEntryBase>>::const_iterator FindEntry(const ListEntryBase* entry) const;

   std::vector<std::unique_ptr<ListEntryBase>> m_entries;
   float m_scroll = 0;
   float m_swipe = 0;
   ListEntryBase* m_selected = nullptr;
   QPoint m_panStart;
   QPointF m_panStartList;
};

} // namespace panel::item
