/*
 * Draws a page as its name in huge type above a column of text lines, fetched anew from the
 * callback at each draw, after the base class has drawn.
 */
#include "panel/PanelBasic.h"

#include "panel/Commons.h"

#include <QPointF>

namespace panel {

PanelBasic::PanelBasic(Role role, QSize screen, Lines lines) : AbstractPanel(role, screen), m_lines(std::move(lines)) {}

void PanelBasic::PrepareDraw(PainterGL* painter)
{
   AbstractPanel::PrepareDraw(painter);
}

void PanelBasic::Draw(PainterGL* painter)
{
   AbstractPanel::Draw(painter);
   ++m_draws;
   const float w = static_cast<float>(GetWidth());
   Commons::UseFont(painter, FontSize::Huge, Color::White, 1.0f, Color::Black, 0.2f);
   painter->AddText(GetName().toStdString(), QPointF(w / 2, Commons::GetPixel(40.0f)), 0.5f, 0.5f);
   // Calling an empty std::function throws, so a page made without lines stops after its name.
   if (!m_lines) {
      return;
   }
   Commons::UseFont(painter, FontSize::Medium, Color::White, 1.0f, Color::Black, 0.2f);
   const float step = Commons::GetPixel(32.0f);
   float y = Commons::GetPixel(110.0f);
   for (const std::string& line : m_lines()) {
      painter->AddText(line, QPointF(Commons::GetPixel(30.0f), y), 0.0f, 0.5f);
      y += step;
   }
}

} // namespace panel
