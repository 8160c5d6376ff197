#include "dialogs/base/DialogAzimuth.h"

#include "foundation/text/Format.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/units/Unit.h"
#include "panel/Commons.h"
#include "state/model/ModelVisible.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/MenuItemBase.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QPolygonF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace menu {

namespace {

using panel::Color;
using panel::Commons;
using panel::FontSize;

constexpr float OneDegree = 0.017453292f;

float Degrees(float radians)
{
   return radians * 180.0f / std::numbers::pi_v<float>;
}

QPen Pen(Color c, double width)
{
   return QPen(panel::GetStdColor(c), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The letter a reference glyph of the panel font carries after its degree
// sign; none for any other character.
QChar ReferenceLetter(uint c)
{
   if (c == unit::FormatterUtf8::DegreeMagnetic)
      return QLatin1Char('M');
   if (c == unit::FormatterUtf8::DegreeTrue)
      return QLatin1Char('T');
   return {};
}

// A text centred on pos. A font without the panel font's reference glyphs
// (the widgets' font of a desktop) gets them composed as the panel font
// has them: the degree sign with the letter at 0.55 of the size on the
// baseline.
void DrawCentred(QPainter& p, const QPointF& pos, const QString& text)
{
   const QFontMetricsF fm(p.font());
   const QVector<uint> codes = text.toUcs4();
   const bool whole = std::all_of(codes.begin(), codes.end(), [&fm](uint c) { return fm.inFontUcs4(c); });
   if (whole) {
      Commons::DrawText(p, pos, text, QPointF(0.5, 0.5));
      return;
   }
   QFont small = p.font();
   small.setPixelSize(std::max(1, static_cast<int>(std::lround(p.font().pixelSize() * 0.55))));
   const QFontMetricsF smallFm(small);
   struct Piece
   {
      QString text;
      bool small;
   };
   std::vector<Piece> pieces;
   QString plain; // the text without the letters, for its height
   for (const uint c : codes) {
      const QChar letter = ReferenceLetter(c);
      if (letter.isNull()) {
         pieces.push_back({QString::fromUcs4(&c, 1), false});
         plain += pieces.back().text;
      } else {
         pieces.push_back({QString(QChar(0x00B0)), false});
         pieces.push_back({QString(letter), true});
         plain += QChar(0x00B0);
      }
   }
   double width = 0;
   for (const Piece& piece : pieces)
      width += (piece.small ? smallFm : fm).horizontalAdvance(piece.text);
   const QRectF box = fm.boundingRect(plain);
   double x = pos.x() - width / 2;
   const double baseline = pos.y() - (0.5 * box.height() + box.top());
   const QFont full = p.font();
   for (const Piece& piece : pieces) {
      p.setFont(piece.small ? small : full);
      p.drawText(QPointF(x, baseline), piece.text);
      x += (piece.small ? smallFm : fm).horizontalAdvance(piece.text);
   }
   p.setFont(full);
}

} // namespace

WidgetAzimuth::WidgetAzimuth(QWidget* parent) : QWidget(parent)
{
   setFocusPolicy(Qt::NoFocus);
   m_data.time = common::GetTime() - 25000;
}

void WidgetAzimuth::SetAzimuthDataAndBug(const vazu::AzimuthData& data, float bug)
{
   m_data = data;
   m_bug = bug;
   update();
}

QString WidgetAzimuth::GetValueText() const
{
   return QString::fromStdString(common::FormatAzimuth(ToDisplay(m_bug, m_data)) + m_data.FormatReference());
}

void WidgetAzimuth::paintEvent(QPaintEvent* event)
{
   QPainter painter(this);
   painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
   painter.translate((width() - 1) / 2, (height() - 1) / 2);
   painter.save();
   const int r = static_cast<int>(std::min(width(), height()) * 0.48);
   DrawGuides(painter, r - 5);
   painter.rotate(-Degrees(m_data.azimuth));
   DrawRose(painter, r);
   painter.rotate(Degrees(ToDisplay(m_bug, m_data)));
   DrawBug(painter, r);
   painter.restore();
   DrawValue(painter);
   event->accept();
}

void WidgetAzimuth::DrawGuides(QPainter& painter, int a)
{
   painter.save();
   painter.scale(1, -1);
   painter.setPen(Qt::NoPen);
   painter.setBrush(panel::GetStdColor(Color::DarkGrey));
   painter.drawEllipse(QRectF(-a / 2.0, -a / 2.0, a, a));
   painter.setPen(Pen(Color::NearBlack, 2));
   painter.setBrush(panel::GetStdColor(Color::Grey));
   painter.drawPolygon(QPolygon(Commons::MakeAirplanePolygon(a)));
   painter.setPen(Pen(Color::Yellow, 1.5));
   const int f = static_cast<int>(a * 0.71), g = static_cast<int>(a * 0.56), h = static_cast<int>(a * 0.63);
   for (int i = 0; i < 4; ++i) {
      painter.drawLine(QPoint(g, 0), QPoint(f, 0));
      painter.rotate(90);
   }
   painter.rotate(45);
   for (int i = 0; i < 4; ++i) {
      painter.drawLine(QPoint(h, 0), QPoint(f, 0));
      painter.rotate(90);
   }
   painter.restore();
}

void WidgetAzimuth::DrawRose(QPainter& painter, int a)
{
   Commons::UseFont(painter, FontSize::Medium, panel::GetStdColor(Color::White), false);
   painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   const double textY = -a + a / 8 + 5 + Commons::GetFontHeight(FontSize::Medium) / 2.0;
   static const char* const Cardinal[] = {"N", "E", "S", "W"};
   painter.save();
   for (int deg = 0; deg < 360; deg += 5) {
      const int length = deg % 90 == 0 ? a / 8 : deg % 30 == 0 ? a / 10 : deg % 10 == 0 ? a / 12 : a / 24;
      painter.drawLine(QPoint(0, a), QPoint(0, a - length));
      if (deg % 90 == 0)
         Commons::DrawText(painter, QPointF(0, textY), QLatin1String(Cardinal[deg / 90]), QPointF(0.5, 0.5));
      else if (deg % 30 == 0)
         Commons::DrawText(painter, QPointF(0, textY), QString::number(deg / 10), QPointF(0.5, 0.5));
      painter.rotate(5);
   }
   painter.restore();
}

void WidgetAzimuth::DrawBug(QPainter& painter, int a)
{
   const QPointF shift(static_cast<int>(a * 0.02), -a - 1);
   QPolygonF right, left;
   for (const QPointF& p : Commons::MakeAzimuthRightHalfBug(static_cast<int>(a * 0.045), static_cast<int>(a * 0.145))) {
      right << p + shift;
      left << QPointF(-(p.x() + shift.x()), p.y() + shift.y());
   }
   painter.setPen(Qt::NoPen);
   painter.setBrush(panel::GetStdColor(Color::Orange));
   painter.drawConvexPolygon(right);
   painter.drawConvexPolygon(left);
}

void WidgetAzimuth::DrawValue(QPainter& painter)
{
   Commons::UseFont(painter, FontSize::Huge, panel::GetStdColor(Color::White), true);
   DrawCentred(painter, QPointF(0, 0), GetValueText());
}

DialogAzimuth::DialogAzimuth(const vazu::ModelVisible& model, AbstractMenuItemEdit* row, float bug,
                             unsigned int timeoutMs, QWidget* parent)
   : dialog::AbstractDialog(parent),
     m_model(model),
     m_widget(new WidgetAzimuth(this)),
     m_timeout(new QTimer(this)),
     m_bug(bug)
{
   setFocusPolicy(Qt::StrongFocus);
   SetTitle(row != nullptr ? row->GetTitle() : QString());
   setMinimumSize(350, 350);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_widget);
   auto* refresh = new QTimer(this);
   connect(refresh, &QTimer::timeout, this, [this] { OnUpdateAzimuth(); });
   refresh->start(100);
   m_timeout->setSingleShot(true);
   m_timeout->setInterval(static_cast<int>(timeoutMs));
   connect(m_timeout, &QTimer::timeout, this, [this] { HandleCancel(); });
   // Without a time-out the rose waits for the pilot.
   if (timeoutMs > 0)
      m_timeout->start();
   setFocus();
   OnUpdateAzimuth();
}

void DialogAzimuth::OnUpdateAzimuth()
{
   m_widget->SetAzimuthDataAndBug(m_model.GetAzimuthData(), m_bug);
}

void DialogAzimuth::RestartTimeout()
{
   if (m_timeout->interval() > 0)
      m_timeout->start();
}

bool DialogAzimuth::HandleOk()
{
   accept();
   return true;
}

bool DialogAzimuth::HandleCancel()
{
   reject();
   return true;
}

bool DialogAzimuth::HandleKnob(bool clockwise)
{
   RestartTimeout();
   m_bug = WrapAngle(m_bug + (clockwise ? OneDegree : -OneDegree));
   return true;
}

void DialogAzimuth::mouseReleaseEvent(QMouseEvent* event)
{
   const QPoint at = m_widget->mapFrom(this, event->localPos().toPoint());
   if (!m_widget->rect().contains(at)) {
      dialog::AbstractDialog::mouseReleaseEvent(event);
      return;
   }
   event->accept();
   const int cx = (m_widget->width() - 1) / 2, cy = (m_widget->height() - 1) / 2;
   const int e = std::min(m_widget->width(), m_widget->height());
   const int dx = at.x() - cx, dy = at.y() - cy;
   if (dx * dx + dy * dy < (e / 4) * (e / 4)) {
      HandleOk();
      return;
   }
   RestartTimeout();
   const vazu::AzimuthData data = m_model.GetAzimuthData();
   float azimuth = data.azimuth;
   if (data.reference == vazu::AzimuthRef::MagneticNorth)
      azimuth = WrapAngle(azimuth + data.declination);
   m_bug = WrapAngle(azimuth + std::atan2(static_cast<float>(dx), static_cast<float>(-dy)));
   OnUpdateAzimuth();
}

} // namespace menu
