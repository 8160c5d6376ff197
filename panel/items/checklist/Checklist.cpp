/*
 * Draws the active checklist as four stacked bands and turns touch, knob and key input into calls
 * on the shared list. PrepareDraw must run first for the current size, because it computes the
 * bands and the background image that Draw then uses. The texts are read from the list again in
 * each Draw, so a step made by an input handler shows in the next frame without preparing again.
 */
#include "panel/items/checklist/Checklist.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "state/checklist/Checklist.h"

#include <QLinearGradient>
#include <QPainter>

namespace panel::item {

Checklist::Checklist(vazu::checklist::ActiveList* active)
   : AbstractItem(QStringLiteral("Checklist"), QRect()), m_active(active)
{
}

bool Checklist::IsActive() const
{
   return m_active != nullptr && m_active->IsActive();
}

bool Checklist::IsVisible() const
{
   return IsActive();
}

// The touch is consumed even with no list, whereas the knob and the keys return false while no
// checklist is active.
bool Checklist::OnTouch(const QPoint&)
{
   if (m_active != nullptr) {
      m_active->MoveCurrent(1);
   }
   return true;
}

bool Checklist::OnLongTouch(const QPoint&)
{
   if (m_active != nullptr) {
      m_active->Set(nullptr);
   }
   return true;
}

bool Checklist::OnKnob(const QPoint&, int steps)
{
   if (!IsActive()) {
      return false;
   }
   m_active->MoveCurrent(steps);
   return true;
}

bool Checklist::OnOk()
{
   return OnKnob(QPoint(), 1);
}

bool Checklist::OnCancel()
{
   if (!IsActive()) {
      return false;
   }
   m_active->Set(nullptr);
   return true;
}

// The title gets a quarter of the height, the neighbours a fifth each and the current item the
// rest, which also takes up the rounding. With h = 100 the rows are 0..24, 25..44, 45..79 and
// 80..99.
Checklist::Bands Checklist::MakeBands(int w, int h) noexcept
{
   const int h4 = h / 4;
   const int h5 = h / 5;
   return Bands{QRect(QPoint(0, 0), QPoint(w - 1, h4 - 1)), QRect(QPoint(0, h4), QPoint(w - 1, h4 + h5 - 1)),
                QRect(QPoint(0, h4 + h5), QPoint(w - 1, h - h5 - 1)), QRect(QPoint(0, h - h5), QPoint(w - 1, h - 1))};
}

void Checklist::PrepareDraw(PainterGL* painter)
{
   const int w = GetWidth();
   const int h = GetHeight();
   m_bands = MakeBands(w, h);
   if (w <= 0 || h <= 0) {
      m_background = -1;
      return;
   }
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, QSize(w, h), Qt::transparent);
   p.setPen(Qt::NoPen);
   p.fillRect(m_bands.title, QColor(0, 0, 0, 180));
   // Runs from the middle of the previous band to the middle of the next, so the darkest part lies
   // behind the current item.
   QLinearGradient gradient(QRectF(m_bands.previous).center(), QRectF(m_bands.next).center());
   gradient.setColorAt(0.0, QColor(80, 80, 80, 150));
   gradient.setColorAt(0.25, QColor(0, 0, 0, 180));
   gradient.setColorAt(0.75, QColor(0, 0, 0, 180));
   gradient.setColorAt(1.0, QColor(80, 80, 80, 150));
   p.fillRect(QRect(m_bands.previous.topLeft(), QPoint(w - 1, h - 2)), gradient);
   p.setBrush(Qt::NoBrush);
   p.setPen(QPen(QColor(200, 200, 200), 1));
   p.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));
   p.end();
   m_background = painter->GetAtlas().AddImage(image, std::string());
}

void Checklist::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   if (!IsActive()) {
      return;
   }
   const int index = m_active->GetIndex();
   Commons::UseFont(painter, FontSize::Medium, Color::White, 1.0f, Color::Black, -1.0f);
   painter->AddText(m_active->GetTitle(), QRectF(m_bands.title), 0.5f, 0.5f);
   Commons::UseFont(painter, FontSize::Small, Color::LightGrey, 1.0f, Color::Black, -1.0f);
   // The neighbours are requested without a range check: at index 0, GetText receives -1 and has
   // to answer it.
   painter->AddText(m_active->GetText(index - 1), QRectF(m_bands.previous), 0.5f, 0.5f);
   painter->AddText(m_active->GetText(index + 1), QRectF(m_bands.next), 0.5f, 0.5f);
   Commons::UseFont(painter, FontSize::Huge, Color::White, 1.0f, Color::Black, -1.0f);
   painter->AddText(m_active->GetText(index), QRectF(m_bands.current), 0.5f, 0.5f);
}

} // namespace panel::item
