#include "dialogs/base/AbstractDialog.h"

#include "dialogs/base/BaseHost.h"
#include "foundation/log/Log.h"
#include "panel/Commons.h"
#include "ui/widget/Services.h"

#include <QGuiApplication>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dialog {

namespace {

// The height the on-screen keyboard takes from the space of the dialogs.
constexpr int KeyboardHeight = 220;

int Round(double v)
{
   return static_cast<int>(std::lround(v));
}

// The pixel size of the title texts.
int TitleFontSize(int titleHeight)
{
   return Round(0.6 * titleHeight);
}

} // namespace

AbstractDialog::AbstractDialog(QWidget* parent)
   : QDialog(parent, Qt::FramelessWindowHint), m_titleHeight(panel::Commons::GetPixel(45))
{
   setContentsMargins(2, 2, 2, 2);
   // Window-modal blocks only the parent's window: a dialog opened without
   // a parent would leave the main window taking taps behind it.
   setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
   connect(&widget::KeyboardSignal::Get(), &widget::KeyboardSignal::KeyboardChanged, this,
           &AbstractDialog::CenterDialog);
}

AbstractDialog::~AbstractDialog()
{
   // Saving is the work of the dialog that changed something, or of its
   // caller; a block still dirty here would be lost at the next power-off.
   const BaseHost& host = BaseHost::Get();
   if (host.optionsDirty && host.optionsDirty())
      TARVO_WARN(dialogs, "AbstractDialog::Destructor:  Model->SaveOptions() should be called.");
}

void AbstractDialog::SetTitle(const QString& title)
{
   m_title = title;
   setWindowTitle(title);
   setContentsMargins(2, m_titleHeight, 2, 2);
   setMinimumWidth(GetTitleWidth());
   update();
}

int AbstractDialog::GetTitleWidth() const
{
   if (m_title.isEmpty())
      return 0;
   QFont bold = font();
   bold.setPixelSize(TitleFontSize(m_titleHeight));
   bold.setWeight(75);
   // Room for the close cross and a margin, wider than the cross at every
   // screen's title height.
   return QFontMetrics(bold).horizontalAdvance(m_title) + 90;
}

QRect AbstractDialog::GetMainGeometry() const
{
   QWidget* main = widget::Services::MainWindow();
   if (main == nullptr && parentWidget() != nullptr)
      main = parentWidget()->window();
   if (main != nullptr && main != this)
      return QRect(main->mapToGlobal(QPoint(0, 0)), main->size());
   const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
   return screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
}

void AbstractDialog::CenterDialog()
{
   const QRect main = GetMainGeometry();
   const int m = panel::Commons::GetPixel(25);
   const int k = widget::Services::IsKeyboardVisible() ? KeyboardHeight : 0;
   const int available = main.height() - 2 * m - k;
   const int x = main.x() + m + (main.width() - 2 * m - width()) / 2;
   const int y = main.y() + m + (available - height()) / 2;
   move(std::max(x, 0), std::max(y, 0));
   if (height() > available)
      setMaximumHeight(available); // the resize that follows centres again
}

void AbstractDialog::CenterRelative(const QPoint& point)
{
   m_centre = false;
   const QSize hint = sizeHint();
   const QRect main = GetMainGeometry();
   const auto dx = static_cast<int>(static_cast<float>(point.x()) / static_cast<float>(main.width())
                                    * static_cast<float>(hint.width()));
   const auto dy = static_cast<int>(static_cast<float>(point.y()) / static_cast<float>(main.height())
                                    * static_cast<float>(hint.height()));
   move(main.x() + point.x() - dx, main.y() + point.y() - dy);
   // Hidden, it has no size of its own yet: it is kept inside once shown.
   if (isVisible())
      KeepInside();
}

void AbstractDialog::KeepInside()
{
   // Placed by its size hint, a dialog may grow when it is shown: it moves
   // back into the window rather than reaching past the screen's edge.
   const QRect main = GetMainGeometry();
   const int x = std::max(main.left(), std::min(pos().x(), main.right() + 1 - width()));
   const int y = std::max(main.top(), std::min(pos().y(), main.bottom() + 1 - height()));
   if (QPoint(x, y) != pos())
      move(x, y);
}

bool AbstractDialog::event(QEvent* event)
{
   // Under a dialog it opened, the close cross would do nothing: it is not
   // drawn until that dialog closes.
   if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
      m_blocked = event->type() == QEvent::WindowBlocked;
      update();
   }
   return QDialog::event(event);
}

void AbstractDialog::mouseReleaseEvent(QMouseEvent* event)
{
   const auto t = static_cast<float>(m_titleHeight);
   const auto x = static_cast<float>(Round(event->localPos().x()));
   const auto y = static_cast<float>(Round(event->localPos().y()));
   if (y <= 1.2f * t && x >= static_cast<float>(width()) - 1.5f * t)
      reject();
   QWidget::mouseReleaseEvent(event);
}

void AbstractDialog::paintEvent(QPaintEvent* event)
{
   const int w = width();
   const int h = height();
   const int t = m_titleHeight;
   const QPalette& pal = palette();
   {
      QPainter p(this);
      p.setPen(QPen(pal.color(QPalette::Button), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      p.drawRect(QRect(QPoint(1, 1), QPoint(w - 3, h - 3)));
      p.setPen(QPen(Qt::black, 1));
      p.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));
      if (!windowTitle().isEmpty()) {
         QLinearGradient band(0, 0, 0, t + 4);
         band.setColorAt(0, pal.color(QPalette::Button).lighter(150));
         band.setColorAt(1, pal.color(QPalette::Button));
         p.fillRect(QRect(QPoint(1, 1), QPoint(w - 3, t + 4)), band);
         QFont title = font();
         title.setPixelSize(TitleFontSize(t));
         p.setFont(title);
         p.setPen(pal.color(QPalette::ButtonText));
         p.drawText(QRect(QPoint(1, 1), QPoint(w - 3 - t, t + 4)), Qt::AlignCenter, windowTitle());
         if (!m_blocked) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(pal.color(QPalette::Light), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRect(w - 3 - t, 5, t - 4, t - 4), 4, 4);
            p.drawLine(w - t + 1, 9, w - 11, t - 3);
            p.drawLine(w - 11, 9, w - t + 1, t - 3);
         }
      }
   }
   QWidget::paintEvent(event);
}

void AbstractDialog::resizeEvent(QResizeEvent* event)
{
   QDialog::resizeEvent(event);
   if (m_centre)
      CenterDialog();
   else
      KeepInside();
   if (layout() != nullptr)
      layout()->invalidate();
   update();
}

void AbstractDialog::showEvent(QShowEvent* event)
{
   // A dialog that set its own minimum width after its title still fits the
   // title, and no dialog is wider than the window it opens over.
   const int widest = GetMainGeometry().width();
   const int least = std::min(std::max(minimumWidth(), GetTitleWidth()), widest);
   if (minimumWidth() != least)
      setMinimumWidth(least);
   if (maximumWidth() > widest)
      setMaximumWidth(widest);
   // Nor is anything in it: a list that grew its minimum after its rows
   // would stand out past the dialog's right edge with its values cut.
   const QMargins margins = contentsMargins();
   const QMargins inner = layout() != nullptr ? layout()->contentsMargins() : QMargins();
   // (The dialog has its size by now: at most the window's width.)
   const int outer = std::min(widest, width());
   const int room = outer - margins.left() - margins.right() - inner.left() - inner.right();
   QWidget* widestChild = nullptr;
   for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (room > 0 && child->minimumWidth() > room)
         child->setMinimumWidth(room);
      if (widestChild == nullptr || child->minimumWidth() > widestChild->minimumWidth())
         widestChild = child;
   }
   // Side by side (a list beside a preview) they may still ask for more
   // together: the widest one gives way.
   if (layout() != nullptr && widestChild != nullptr) {
      layout()->invalidate();
      const int excess = layout()->minimumSize().width() + margins.left() + margins.right() - outer;
      if (excess > 0)
         widestChild->setMinimumWidth(std::max(100, widestChild->minimumWidth() - excess));
   }
   if (m_centre)
      CenterDialog();
   else
      KeepInside();
   QDialog::showEvent(event);
}

} // namespace dialog
