/*
 * Shows live readings on top of a picture of the box. The constructor fills a fixed table of
 * places, units and getter functions, and each repaint draws the picture first and then calls the
 * getters again, so a number is as fresh as the last repaint. Nothing here asks for a repaint;
 * whoever refreshes the readings has to do that. The readings are held by pointer and must outlive
 * the widget.
 */
#include "ui/widget/WidgetUlvoView.h"

#include "app/base/Pixmaps.h"
#include "foundation/text/Format.h"

#include <QPaintEvent>
#include <QPainter>

namespace widget {

namespace {

// The unit of factor 1 and no offset of the key's dimension: what the
// status block's values are in.
unit::Key BaseOf(unit::Key key)
{
   // Searches the unit table from the start and takes the first match. Without one the key itself
   // comes back, so the value then counts as already being in the display unit.
   const unit::Unit* u = unit::GetUnit(key);
   if (u == nullptr) {
      return unit::NoUnit;
   }
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      const unit::Unit* b = unit::GetUnit(k);
      if (b != nullptr && b->dimension == u->dimension && b->factor == 1.0f && b->offset == 0.0f) {
         return k;
      }
   }
   return key;
}

// "mA" (no constant of its own in the unit table).
constexpr unit::Key MilliAmpere = 102;

} // namespace

QString WidgetUlvoView::ValueXY::GetText() const
{
   // A missing getter shows as 0. For a port current the getter's 0.25 A becomes 250 and is
   // written without decimals.
   const float v = value ? unit::Convert(value(), BaseOf(unit), unit) : 0.0f;
   const int decimals = unit == unit::key::percent || unit == MilliAmpere ? 0 : 2;
   return QString::fromStdString(common::FormatFloat(v, decimals) + ' '
                                 + unit::FormatterUtf8().Format(unit, unit::FormatType::Text));
}

void WidgetUlvoView::ValueXY::Draw(QPainter& painter) const
{
   painter.drawText(rect, Qt::AlignCenter, GetText());
}

WidgetUlvoView::WidgetUlvoView(const UlvoReadings& status, QWidget* parent)
   : QWidget(parent),
     m_background(QPixmap::fromImage(pixmap::Pixmaps::GetImage(pixmap::Id::UlvoTop))),
     m_status(&status)
{
   // The picture is drawn 5 pixels from the left, which leaves 10 of the 15 extra pixels at its
   // right.
   setMinimumSize(m_background.width() + 15, m_background.height());
   QFont f = font();
   // QFontInfo gives a pixel size even where the font was set in points, for which QFont itself
   // returns -1. The division is in whole numbers: 16 becomes 9.
   f.setPixelSize(QFontInfo(f).pixelSize() * 3 / 5);
   setFont(f);
   // The getters capture this pointer by value. The positions below are widget coordinates that
   // already include the picture's 5 pixel shift.
   const UlvoReadings* s = m_status;
   Add(37, 75, MilliAmpere, [s] { return s->GetPortCurrent(0); });
   Add(37, 118, MilliAmpere, [s] { return s->GetPortCurrent(1); });
   Add(340, 61, unit::key::percent, [s] { return s->GetPTT(0); });
   Add(340, 97, unit::key::percent, [s] { return s->GetPTT(1); });
   Add(340, 168, unit::key::V, [s] { return s->GetRefVoltage(); });
   Add(340, 141, unit::key::V, [s] { return s->GetInVoltage(0); });
   Add(340, 123, unit::key::V, [s] { return s->GetInVoltage(1); });
   Add(340, 248, unit::key::A, [s] { return s->GetMotorCurrent(0, 1); });
   Add(340, 230, unit::key::A, [s] { return s->GetMotorCurrent(0, 0); });
   Add(340, 212, unit::key::A, [s] { return s->GetMotorCurrent(1, 1); });
   Add(340, 195, unit::key::A, [s] { return s->GetMotorCurrent(1, 0); });
}

void WidgetUlvoView::Add(int x, int y, unit::Key unit, std::function<float()> value)
{
   // QRect includes both corner points, so the field is 50 by 24 pixels: (37, 75) gives x 7 to 56
   // and y 63 to 86.
   m_values.push_back({QRect(QPoint(x - 30, y - 12), QPoint(x + 19, y + 11)), unit, std::move(value)});
}

void WidgetUlvoView::paintEvent(QPaintEvent* event)
{
   QPainter painter(this);
   DrawBackground(painter);
   DrawValues(painter);
   event->accept();
}

void WidgetUlvoView::DrawValues(QPainter& painter)
{
   for (const ValueXY& v : m_values) {
      v.Draw(painter);
   }
}

void WidgetUlvoView::DrawBackground(QPainter& painter)
{
   painter.drawPixmap(5, 0, m_background);
   painter.setPen(Qt::gray);
   painter.drawLine(0, 0, 0, height());
   // The values are drawn next with the same painter and would otherwise come out gray.
   painter.setPen(palette().color(QPalette::WindowText));
}

} // namespace widget
