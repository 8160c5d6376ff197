#include "ui/menu/MenuItemAzimuthBug.h"

#include "foundation/text/Format.h"
#include "foundation/time/MonotonicClock.h"
#include "state/model/AzimuthText.h"
#include "state/model/ModelVisible.h"
#include "ui/widget/ScreenScale.h"
#include "ui/widget/Services.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace menu {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float OneDegree = 0.017453292f;
constexpr int AzimuthIcon = 171;

// The panel palette entries the rose is drawn in.
const QColor Yellow(0xff, 0xdc, 0x0a);
const QColor White(0xfa, 0xfa, 0xfa);
const QColor Orange(0xfa, 0x96, 0x0a);
const QColor Black(0x14, 0x14, 0x14);
const QColor Grey(0x80, 0x80, 0x80);
const QColor DarkGrey(0x40, 0x40, 0x40);

float Degrees(float radians)
{
   return radians * 180.0f / std::numbers::pi_v<float>;
}

// The row and the rose draw with the widgets' font, which has a plain
// degree sign but not the panel font's reference glyphs.
QString FormatBug(float trueBug, const vazu::AzimuthData& data)
{
   return QString::fromStdString(common::FormatAzimuth(ToDisplay(trueBug, data))
                                 + vazu::FormatReferenceText(data.reference));
}

void DrawCentred(QPainter& painter, const QPointF& at, const QString& text)
{
   const QFontMetricsF fm(painter.font());
   const QSizeF size(fm.horizontalAdvance(text), fm.height());
   painter.drawText(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter, text);
}

} // namespace

float WrapAngle(float radians) noexcept
{
   float r = std::fmod(radians, TwoPi);
   if (r < 0.0f)
      r += TwoPi;
   if (r >= TwoPi)
      r = 0.0f;
   return r;
}

float ToDisplay(float trueBug, const vazu::AzimuthData& data) noexcept
{
   if (data.reference == vazu::AzimuthRef::MagneticNorth)
      return WrapAngle(trueBug - data.declination);
   return WrapAngle(trueBug);
}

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
   return FormatBug(m_bug, m_data);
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
   painter.setBrush(DarkGrey);
   painter.drawEllipse(QRectF(-a / 2.0, -a / 2.0, a, a));
   painter.setPen(QPen(Black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   painter.setBrush(Grey);
   // The own aircraft, nose up.
   const double s = a / 8.0;
   const QPolygonF plane({{0, 2 * s},
                          {0.3 * s, 0.8 * s},
                          {2 * s, 0},
                          {2 * s, -0.4 * s},
                          {0.3 * s, -0.2 * s},
                          {0.25 * s, -1.3 * s},
                          {0.8 * s, -1.7 * s},
                          {-0.8 * s, -1.7 * s},
                          {-0.25 * s, -1.3 * s},
                          {-0.3 * s, -0.2 * s},
                          {-2 * s, -0.4 * s},
                          {-2 * s, 0},
                          {-0.3 * s, 0.8 * s}});
   painter.drawPolygon(plane);
   painter.setPen(QPen(Yellow, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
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
   // The panels' medium font; sized by the rose until the screen's scale is known.
   QFont font = painter.font();
   const int medium = widget::ScreenScale::FontHeight(3);
   font.setPixelSize(medium > 0 ? medium : std::max(8, a / 9));
   font.setBold(false);
   painter.setFont(font);
   painter.setPen(QPen(White, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   const double textY = -a + a / 8 + 5 + QFontMetricsF(font).height() / 2;
   static const char* const Cardinal[] = {"N", "E", "S", "W"};
   painter.save();
   for (int deg = 0; deg < 360; deg += 5) {
      const int length = deg % 90 == 0 ? a / 8 : deg % 30 == 0 ? a / 10 : deg % 10 == 0 ? a / 12 : a / 24;
      painter.drawLine(QPoint(0, a), QPoint(0, a - length));
      if (deg % 90 == 0)
         DrawCentred(painter, QPointF(0, textY), QLatin1String(Cardinal[deg / 90]));
      else if (deg % 30 == 0)
         DrawCentred(painter, QPointF(0, textY), QString::number(deg / 10));
      painter.rotate(5);
   }
   painter.restore();
}

void WidgetAzimuth::DrawBug(QPainter& painter, int a)
{
   const double w = static_cast<int>(a * 0.045), h = static_cast<int>(a * 0.145);
   const double dx = static_cast<int>(a * 0.02), top = -a - 1;
   // One half of a notched bug on the rim; the other half is its mirror.
   const QPolygonF right({{dx, top}, {dx + w, top}, {dx + w, top + h}, {dx, top + h * 0.6}});
   QPolygonF left;
   for (const QPointF& p : right)
      left << QPointF(-p.x(), p.y());
   painter.setPen(Qt::NoPen);
   painter.setBrush(Orange);
   painter.drawConvexPolygon(right);
   painter.drawConvexPolygon(left);
}

void WidgetAzimuth::DrawValue(QPainter& painter)
{
   // The panels' huge font, bold.
   QFont font = painter.font();
   const int huge = widget::ScreenScale::FontHeight(5);
   font.setPixelSize(huge > 0 ? huge : std::max(10, std::min(width(), height()) / 10));
   font.setBold(true);
   painter.setFont(font);
   painter.setPen(White);
   DrawCentred(painter, QPointF(0, 0), GetValueText());
}

DialogAzimuth::DialogAzimuth(const vazu::ModelVisible& model, AbstractMenuItemEdit* row, float bug,
                             unsigned int timeoutMs, QWidget* parent)
   : QDialog(parent, Qt::FramelessWindowHint),
     m_model(model),
     m_widget(new WidgetAzimuth(this)),
     m_timeout(new QTimer(this)),
     m_bug(bug)
{
   setFocusPolicy(Qt::StrongFocus);
   setWindowTitle(row != nullptr ? row->GetTitle() : QString());
   setMinimumSize(350, 350);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_widget);
   auto* refresh = new QTimer(this);
   connect(refresh, &QTimer::timeout, this, [this] { OnUpdateAzimuth(); });
   refresh->start(100);
   m_timeout->setSingleShot(true);
   m_timeout->setInterval(static_cast<int>(timeoutMs));
   connect(m_timeout, &QTimer::timeout, this, [this] { HandleCancel(); });
   if (timeoutMs > 0)
      m_timeout->start(static_cast<int>(timeoutMs));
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
   const QPoint at = m_widget->mapFrom(this, event->pos());
   if (!m_widget->rect().contains(at)) {
      QDialog::mouseReleaseEvent(event);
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

MenuItemAzimuthBug::MenuItemAzimuthBug(const QString& title, float bug, vazu::ModelVisible& model)
   : m_bug(bug), m_model(model)
{
   SetType(type::EditValueIcon);
   SetTitle(title);
   SetIcon(widget::Services::Icon(AzimuthIcon));
   SetInfoBottom(FormatBug(bug, model.GetAzimuthData()));
}

int MenuItemAzimuthBug::Edit(int autoCancelMs)
{
   DialogAzimuth dialog(m_model, this, m_bug, static_cast<unsigned int>(std::max(0, autoCancelMs)), GetParentWidget());
   const int code = dialog.exec();
   if (code == QDialog::Accepted) {
      m_bug = dialog.GetBug();
      SetInfoBottom(FormatBug(m_bug, m_model.GetAzimuthData()));
      m_model.SetNavigationBugAzimuth(m_bug, vazu::navigation::Action::Local, vazu::ActivateAP::Yes);
   }
   return code;
}

} // namespace menu
