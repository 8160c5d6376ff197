/*
 * Draws a grid of titled icons and turns touches and knob steps into a selection and an action.
 * Pictures and the highlight must enter the painter's atlas in the prepare step, because drawing
 * refers to them only by atlas id. The grid does not own its icons: it points to a vector that can
 * be swapped at run time and must outlive its use here. Hit testing and drawing share the same
 * cell rectangles, so what is seen is what is touched.
 */
#include "panel/panels/options/PanelIcons.h"

#include "panel/Commons.h"

#include <QPainter>

#include <cmath>

namespace panel::option {

Icon::Icon(const QIcon& icon, std::string title, std::function<void()> action)
   : m_title(std::move(title)), m_action(std::move(action))
{
   const int side = Commons::GetPixel(72);
   m_image = icon.pixmap(QSize(side, side), QIcon::Normal, QIcon::Off).toImage();
}

void Icon::Prepare(PainterGL* painter)
{
   // With no picture the id stays -1, and Draw then shows the title alone.
   if (m_image.isNull()) {
      m_atlasId = -1;
      return;
   }
   m_atlasId = painter->GetAtlas().AddImage(m_image, std::string());
}

void Icon::Draw(PainterGL* painter, const QRect& r) const
{
   const int w = r.width();
   const int h = r.height();
   const int cx = r.left() + w / 2;
   if (m_atlasId >= 0) {
      const QSize px = painter->GetAtlas().GetPixelSize(m_atlasId);
      const int left = cx - (px.width() - 1) / 2;
      // Centres the picture a little above the cell's middle to leave room for the title. For a
      // cell from 20 to 199 (h = 180) and a 72 pixel picture: (20 + 199 + 5 - 60) / 2 - 35 = 47.
      const int top = (r.top() + r.bottom() + 5 - h / 3) / 2 - (px.height() - 1) / 2;
      painter->AddImage(QRectF(left, top, px.width(), px.height()), m_atlasId);
   }
   Commons::UseFont(painter, FontSize::Medium, QColor(Qt::white), 1.0f, QColor(Qt::black), -1.0f);
   painter->AddText(m_title, QPointF(cx, r.bottom() - h / 6), 0.5f, 0.8f);
}

void Icon::Run() const
{
   if (m_action) {
      m_action();
   }
}

PanelIcons::PanelIcons(const QRect& geometry) : AbstractItem(QStringLiteral("icons"), geometry)
{
   const bool portrait = geometry.height() > geometry.width();
   m_rows = portrait ? 5 : 3;
   m_columns = portrait ? 3 : 5;
}

// Wrapping does not carry the excess: with 14 icons, 13 plus 3 steps gives 0, not 2. With no icons
// a negative index gives -1, which HandleCurrent and Draw both reject.
void PanelIcons::SetCurrent(int i)
{
   const int n = m_icons != nullptr ? static_cast<int>(m_icons->size()) : 0;
   if (i < 0) {
      m_current = n - 1;
   } else if (i < n) {
      m_current = i;
   } else {
      m_current = 0;
   }
}

void PanelIcons::HandleCurrent() const
{
   if (m_icons != nullptr && m_current >= 0 && m_current < static_cast<int>(m_icons->size())) {
      (*m_icons)[static_cast<std::size_t>(m_current)].Run();
   }
}

// Cells fill row by row, with a gap between neighbours. With a width of 810 and 5 columns, cellW
// is 160, so the first icon spans 10 to 159 and the second 170 to 319. A point in the gap belongs
// to no icon.
QRect PanelIcons::GetIconRect(unsigned int i) const
{
   const auto w = static_cast<unsigned>(GetWidth());
   const auto h = static_cast<unsigned>(GetHeight());
   const auto cols = static_cast<unsigned>(m_columns);
   const auto rows = static_cast<unsigned>(m_rows);
   const unsigned cellW = (w - 2 * MarginX) / cols;
   const unsigned cellH = (h - 2 * MarginY) / rows;
   const unsigned c = i % cols;
   const unsigned r = i / cols;
   const QPoint tl(static_cast<int>(2 * MarginX + c * cellW), static_cast<int>(2 * MarginY + r * cellH));
   const QPoint br(static_cast<int>((c + 1) * cellW - 1), static_cast<int>((r + 1) * cellH - 1));
   return {tl, br};
}

int PanelIcons::FindIndex(const QPoint& p) const
{
   if (m_icons == nullptr) {
      return -1;
   }
   for (unsigned i = 0; i < m_icons->size(); ++i) {
      if (GetIconRect(i).contains(p)) {
         return static_cast<int>(i);
      }
   }
   return -1;
}

bool PanelIcons::OnTouchStart(const QPoint& p)
{
   const int i = FindIndex(p);
   if (i < 0) {
      return false;
   }
   m_current = i;
   return true;
}

bool PanelIcons::OnPan(const QPoint&, const QPoint& now)
{
   // The highlight follows the finger without running anything; the action waits for OnTouch.
   return OnTouchStart(now);
}

bool PanelIcons::OnTouch(const QPoint& p)
{
   const int i = FindIndex(p);
   if (i < 0) {
      return false;
   }
   m_current = i;
   HandleCurrent();
   return true;
}

bool PanelIcons::OnKnob(const QPoint&, int steps)
{
   SetCurrent(m_current + steps);
   return true;
}

void PanelIcons::PrepareDraw(PainterGL* painter)
{
   // Every cell has the same size, so one highlight image made for cell 0 fits them all.
   const QRect cell = GetIconRect(0);
   QImage image(cell.size(), QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   {
      // The inner block ends the QPainter before the image is handed to the atlas.
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(QBrush(QColor(Qt::darkGray), Qt::SolidPattern));
      p.setPen(QPen(QColor(Qt::darkGreen), 1));
      p.drawRoundedRect(QRectF(2, 2, image.width() - 4, image.height() - 4), 15, 15, Qt::AbsoluteSize);
   }
   m_highlight = painter->GetAtlas().AddImage(image, std::string());
}

void PanelIcons::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->SetBaseLayer();
   painter->AddArea(QRectF(0, 0, GetWidth(), GetHeight()), 0xFF000000u);
   if (m_icons == nullptr) {
      return;
   }
   if (m_highlight >= 0 && m_current >= 0 && m_current < static_cast<int>(m_icons->size())) {
      painter->SetTopLayer();
      painter->AddImage(QRectF(GetIconRect(static_cast<unsigned>(m_current))), m_highlight);
   }
   painter->GetMatrix().translate(0, 0, 1);
   for (unsigned i = 0; i < m_icons->size(); ++i) {
      (*m_icons)[i].Draw(painter, GetIconRect(i));
   }
   painter->SetBaseLayer();
}

} // namespace panel::option
