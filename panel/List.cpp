/*
 * Shows a scrolling column of entries and handles touch, pan and knob input on it. The list owns
 * its entries, and m_selected is a plain pointer to one of them, so whatever destroys an entry
 * must also clear the selection. An entry takes its height from the list's width and therefore has
 * none until Append sets its owner. Input changes only the selection, scroll and swipe values;
 * Draw then limits the scroll, skips entries out of view and lets each remaining one wrap and
 * shrink its text to fit.
 */
#include "panel/List.h"

#include "app/base/Icons.h"
#include "gl/FontRenderer.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace panel::item {

namespace {

constexpr const char* OutlineName = "Outline";
// The plain entry's text height (pixels) and the room between icon and text.
constexpr float EntryFont = 17.0f;
constexpr double IconGap = 5.0;

} // namespace

int GetOutlinePen(PainterGL* painter)
{
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   // The atlas is searched by name first, so the pen image is added once and its id reused on
   // later frames.
   const int id = atlas.FindId(OutlineName);
   if (id >= 0) {
      return id;
   }
   return atlas.AddImage(16, {{0.0f, QColor(Qt::white)}, {0.4f, QColor(Qt::white)}, {0.5f, QColor(Qt::black)}},
                         OutlineName);
}

// The returned function keeps the painter pointer, so it must not outlive the painter. It puts the
// font's pixel size back after measuring, so a measurement does not change the size of text drawn
// later.
TextWidth GetTextWidth(PainterGL* painter)
{
   return [painter](std::string_view text, float size) {
      opengl::FontRenderer& font = painter->GetFontRenderer();
      const float before = font.GetPixelSize();
      font.SetPixelSize(size);
      const double width = font.GetStringSize(text).width();
      font.SetPixelSize(before);
      return width;
   };
}

// Fills each line greedily with whole words. Runs of spaces count as one break, and a single word
// wider than the width stays whole on its own line, which is why FitText checks the widest line as
// well as the height.
std::vector<std::string> BreakLines(std::string_view text, double width, float size, const TextWidth& measure)
{
   std::vector<std::string> lines;
   std::string line;
   std::size_t at = 0;
   while (at < text.size()) {
      const std::size_t space = text.find(' ', at);
      const std::string_view word = text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
      at = space == std::string_view::npos ? text.size() : space + 1;
      if (word.empty()) {
         continue;
      }
      const std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
      if (!line.empty() && measure(longer, size) > width) {
         lines.push_back(std::move(line));
         line = std::string(word);
      } else {
         line = longer;
      }
   }
   // Empty text still gives one empty line, so callers may compute lines.size() - 1 without
   // wrapping below zero.
   if (!line.empty() || lines.empty()) {
      lines.push_back(std::move(line));
   }
   return lines;
}

std::vector<EntryText> FitText(std::string_view text, const QRectF& rect, float size, float fx, float fy,
                               const TextWidth& measure)
{
   // Lines a little apart; the font shrinks in steps until the lines fit
   // both ways, but not below a height that can still be read.
   constexpr float LineSpacing = 1.1f;
   // A size already below the floor is kept, not raised. With a floor of 11, size 17 goes through
   // 15.3, 13.8, 12.4 and 11.2 to 11, where the loop ends even if the text still does not fit.
   const float least = std::min(size, static_cast<float>(Commons::GetFontHeight(FontSize::Tiny)));
   std::vector<std::string> lines;
   double widest = 0;
   for (;;) {
      lines = BreakLines(text, rect.width(), size, measure);
      widest = 0;
      for (const std::string& line : lines) {
         widest = std::max(widest, measure(line, size));
      }
      // The last line adds its bare height without spacing: three lines at size 10 take 10 * (1.1
      // * 2 + 1) = 32.
      const double tall = size * (LineSpacing * static_cast<double>(lines.size() - 1) + 1);
      if ((widest <= rect.width() && tall <= rect.height()) || size <= least) {
         break;
      }
      size = std::max(least, size * 0.9f);
   }
   std::vector<EntryText> placed;
   const double tall = size * (LineSpacing * static_cast<double>(lines.size() - 1) + 1);
   double y = rect.y() + (rect.height() - tall) * fy;
   for (std::string& line : lines) {
      const double lw = measure(line, size);
      placed.push_back({std::move(line), QRectF(rect.x() + (rect.width() - lw) * fx, y, lw, size), size});
      y += size * LineSpacing;
   }
   return placed;
}

// Loads the icon into the atlas on first use and draws nothing if that gives no valid id. The
// painter is left on the top layer, so an entry's text after its icon goes there too; List::Draw
// goes back to the base layer after each entry.
void DrawListIcon(PainterGL* painter, std::uint32_t icon, const QRectF& square)
{
   const auto id = static_cast<icon::Id>(icon);
   const std::string name = icon::Icons::GetFilePath(id).toStdString();
   int image = painter->GetAtlas().FindId(name);
   if (image < 0) {
      image = painter->GetAtlas().AddImage(icon::Icons::GetImage(id), name);
   }
   painter->SetTopLayer();
   if (image >= 0) {
      painter->AddImage(square, image);
   }
}

ListEntryBase::ListEntryBase(std::string text, std::uint32_t icon, std::int32_t id, bool deletable, float aspect)
   : m_text(std::move(text)), m_icon(icon), m_id(id), m_deletable(deletable), m_aspect(aspect)
{
}

int ListEntryBase::GetHeight() const
{
   // Written as a negation so that a NaN aspect also gives 0. A list 300 wide with aspect 4 gives
   // a height of 75.
   if (m_owner == nullptr || !(m_aspect > 0)) {
      return 0;
   }
   return static_cast<int>(static_cast<float>(m_owner->GetWidth()) / m_aspect);
}

EntryLayout ListEntryBase::GetLayout(const TextWidth& measure) const
{
   const double w = m_owner != nullptr ? m_owner->GetWidth() : 0;
   const double h = GetHeight();
   EntryLayout layout;
   QRectF text(3, 3, w - 6, h - 6);
   if (m_icon != 0) {
      // The text goes beside the icon, never over it; a tall entry does not
      // let its icon eat the width the text needs.
      const double side = std::max(0.0, std::min(h - 6, 0.3 * (w - 6)));
      // For an entry of 206 x 106 the side is the smaller of 100 and 60, so the icon sits at y 23
      // and the text starts at x 68. setLeft keeps the right edge, leaving the text 135 wide.
      layout.icon = QRectF(3, 3 + (h - 6 - side) / 2, side, side);
      text.setLeft(layout.icon.right() + IconGap);
   }
   layout.texts = FitText(m_text, text, EntryFont, 0.5f, 0.5f, measure);
   return layout;
}

void ListEntryBase::Draw(PainterGL* painter) const
{
   const int w = m_owner != nullptr ? m_owner->GetWidth() : 0;
   const int h = GetHeight();
   painter->AddArea(QRectF(1, 1, w - 2, h - 2), 0xB4000000u);
   const EntryLayout layout = GetLayout(GetTextWidth(painter));
   if (m_icon != 0) {
      DrawListIcon(painter, m_icon, layout.icon);
   }
   for (const EntryText& line : layout.texts) {
      painter->SetFont(line.size, QColor(Qt::white), 1.1f, QColor(Qt::black), -1.0f);
      painter->AddText(line.text, line.box, 0, 0);
   }
}

List::List() : AbstractItem(QStringLiteral("menu"), QRect()) {}

List::~List() = default;

void List::Append(std::unique_ptr<ListEntryBase> entry)
{
   if (!entry) {
      return;
   }
   entry->m_owner = this;
   m_entries.push_back(std::move(entry));
}

void List::Clear()
{
   // The entries are destroyed here, so the selection must not go on pointing at one.
   m_entries.clear();
   m_selected = nullptr;
}

std::vector<std::unique_ptr<ListEntryBase>>::const_iterator List::FindEntry(const ListEntryBase* entry) const
{
   return std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& e) { return e.get() == entry; });
}

void List::Remove(ListEntryBase* entry)
{
   const auto it = FindEntry(entry);
   if (it == m_entries.end()) {
      return;
   }
   // The selection is dropped before the erase, which destroys the entry. A pointer that is not in
   // the list, null included, changes nothing.
   if (m_selected == entry) {
      m_selected = nullptr;
   }
   m_entries.erase(it);
}

void List::OnClick(ListEntryBase*) {}

bool List::OnClick()
{
   if (m_selected == nullptr) {
      return false;
   }
   OnClick(m_selected);
   return true;
}

ListEntryBase* List::GetElementAt(const QPoint& p) const
{
   // Adding the scroll turns a point on the item into a place in the whole column: with entries 50
   // high and a scroll of 30, a touch at y 40 becomes 70 and hits the second entry.
   const auto y = static_cast<int>(static_cast<float>(p.y()) + m_scroll);
   int bottom = 0;
   for (const auto& e : m_entries) {
      bottom += e->GetHeight();
      if (y < bottom) {
         return e.get();
      }
   }
   return nullptr;
}

bool List::OnTouchStart(const QPoint& p)
{
   ListEntryBase* e = GetElementAt(p);
   // Entries with a negative id cannot be selected by touch, and touching one leaves the current
   // selection as it was.
   if (e != nullptr && e->GetId() >= 0) {
      m_selected = e;
      m_swipe = 0;
   }
   return true;
}

bool List::OnTouch(const QPoint& p)
{
   if (ListEntryBase* e = GetElementAt(p)) {
      OnClick(e);
   }
   return true;
}

bool List::OnLongTouch(const QPoint&)
{
   return true;
}

bool List::OnPan(const QPoint& start, const QPoint& now)
{
   // A new start point marks a new pan; its list position is taken once and serves as the
   // reference for the moves that follow.
   if (start != m_panStart) {
      m_panStart = start;
      m_panStartList = ConvToList(QPointF(start));
   }
   const int dx = start.x() - now.x();
   const int dy = start.y() - now.y();
   // Mostly sideways movement swipes the selected entry; anything else, an exact diagonal
   // included, scrolls. The distance counts in both directions, so swiping left or right can
   // delete.
   if (std::abs(dy) < std::abs(dx)) {
      if (m_selected != nullptr && m_selected->IsDeletable()) {
         m_swipe = static_cast<float>(dx);
         if (std::abs(dx) > SwipeDelete) {
            ListEntryBase* gone = m_selected;
            // With the selection cleared, further sideways moves of the same pan find nothing to
            // swipe and cannot delete a second entry.
            m_selected = nullptr;
            Remove(gone);
         }
      }
   } else {
      const double moved = ConvToList(QPointF(now)).y() - m_panStartList.y();
      // May leave the valid range for now; Draw clamps it before using it.
      m_scroll = static_cast<float>(static_cast<double>(m_scroll) - moved);
   }
   return true;
}

bool List::OnKnob(const QPoint&, int steps)
{
   if (m_entries.empty()) {
      return false;
   }
   const auto it = FindEntry(m_selected);
   // With nothing selected the first turn picks the first entry, whatever the number of steps. A
   // turn that would pass either end keeps the selection.
   if (it == m_entries.end()) {
      m_selected = m_entries.front().get();
   } else {
      const auto i = static_cast<long>(it - m_entries.begin()) + steps;
      if (i >= 0 && i < static_cast<long>(m_entries.size())) {
         m_selected = m_entries[static_cast<std::size_t>(i)].get();
      }
   }
   m_swipe = 0;
   return true;
}

void List::Notify(unsigned int code)
{
   if (code == 13 && m_selected != nullptr) {
      m_swipe = 0;
   }
}

void List::PrepareDraw(PainterGL*) {}

void List::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   int total = 0;
   for (const auto& e : m_entries) {
      total += e->GetHeight();
   }
   const int H = GetHeight();
   // Clamped on each draw because removed entries or a new width change the total. A total of 500
   // in a height of 200 allows 0 to 300; a list that fits stays at 0.
   m_scroll = std::clamp(m_scroll, 0.0f, static_cast<float>(std::max(0, total - H)));
   const auto W = static_cast<float>(GetWidth());
   int top = 0;
   for (const auto& e : m_entries) {
      const int h = e->GetHeight();
      const auto t = static_cast<float>(top);
      const auto b = static_cast<float>(top + h);
      top += h;
      if (b < m_scroll || t > m_scroll + static_cast<float>(H)) {
         continue;
      }
      painter->PushMatrix();
      QMatrix4x4& m = painter->GetMatrix();
      if (t < m_scroll) {
         // The less of the entry is still visible, the more it tilts: about 1 degree with 57
         // pixels left, 45 with one and edge-on with none. Translating before rotating makes it
         // turn about its own top edge.
         const double a = std::atan2(1.0, static_cast<double>(b - m_scroll));
         m.translate(0, t - m_scroll, static_cast<float>(-std::sin(a) * h));
         m.rotate(static_cast<float>(a * 180 / M_PI), 1, 0, 0);
      } else if (b > m_scroll + static_cast<float>(H)) {
         const double a = std::atan2(1.0, static_cast<double>(m_scroll + static_cast<float>(H) - t));
         m.translate(0, t - m_scroll, 0);
         m.rotate(static_cast<float>(a * 180 / M_PI), 1, 0, 0);
      } else {
         m.translate(0, t - m_scroll, 0);
      }
      if (e.get() == m_selected) {
         // m_swipe is positive for a move to the left, hence the minus. The shift lies inside the
         // pushed matrix, so only the selected entry and its outline slide.
         m.translate(-m_swipe, 0, 0);
         painter->SetTopLayer();
         const auto fh = static_cast<float>(h);
         const std::array<QPointF, 5> outline = {QPointF(0, 0), QPointF(W, 0), QPointF(W, fh), QPointF(0, fh),
                                                 QPointF(0, 0)};
         painter->AddPolyline(outline, GetOutlinePen(painter), 4, true, 0);
         painter->SetBaseLayer();
      }
      e->Draw(painter);
      painter->PopMatrix();
      painter->SetBaseLayer();
   }
}

} // namespace panel::item
