/*
 * Builds the on-screen keyboard from strings of characters and turns taps on its keys into Qt key
 * events. The constructor first fixes the window's size, then lays out one page for each set of
 * rows; from then on a page change just switches the index of the stacked layout. A key's release
 * goes through SendKey to the current target, and without a target it does nothing. Keys that
 * switch pages carry code 0 and work through their clicked signal instead.
 */
#include "app/input/VirtualKeyboard.h"

#include "app/input/KeyFocus.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace core {

namespace {

const QColor SpecialColour(20, 20, 20);

} // namespace

KeyButton::KeyButton(int key, const QString& text, QWidget* parent) : QPushButton(text, parent), m_key(key)
{
   setFocusPolicy(Qt::NoFocus);
}

void KeyButton::mousePressEvent(QMouseEvent* event)
{
   QPushButton::mousePressEvent(event);
}

void KeyButton::mouseReleaseEvent(QMouseEvent* event)
{
   // The button's parent is its page and the page's parent is the keyboard, so another widget put
   // between them would make this cast fail and the key would send nothing. The release position
   // is not checked here, while clicked needs a release on the button.
   QWidget* page = parentWidget();
   if (auto* keyboard = qobject_cast<VirtualKeyboard*>(page != nullptr ? page->parentWidget() : nullptr)) {
      if (m_key != 0) {
         keyboard->SendKey(m_key, text());
      }
   }
   QPushButton::mouseReleaseEvent(event);
}

// Each run of equal characters is one key, wider the longer the run. Equal characters must stand
// together in a row, because the code that reads these strings counts a character over the whole
// row and then skips that many places. Neither hexadecimal page has a key that leads to another
// page.
QStringList VirtualKeyboard::Rows(bool setA, int page)
{
   if (setA) {
      switch (page) {
      case Upper: return {"QWERTZUIOP", "ASDFGHJKL", "YXCVBNM-//", "&|@____,.###"};
      case Numbers: return {"123/", "456+", "789-", "[0.#"};
      case Hex: return {"ABCDEF-", "12345//", "67890##"};
      default: return {"qwertzuiop", "asdfghjkl", "yxcvbnm-//", "&|@____,.###"};
      }
   }
   switch (page) {
   case Upper: return {"QWERTZUIOP//", "ASDFGHJKL###", "YXCVBNM,.-", "&|@______"};
   case Numbers: return {"12345", "67890", "[/.-#"};
   case Hex: return {"ABCDEF", "12345//", "67890##"};
   default: return {"qwertzuiop//", "asdfghjkl###", "yxcvbnm,.-", "&|@______"};
   }
}

VirtualKeyboard::VirtualKeyboard(QWidget*, const QRect& area, int screenCode, std::function<int(int)> pixel)
   : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
   KeyFocus::RegisterKeyboard(this);
   const int design = screenCode == OtherScreen ? 240 : 180;
   QRect r = area;
   // QRect's bottom is inclusive, so the height is one more than the distance taken off: 180 gives
   // 181 pixels.
   r.setTop(area.bottom() - (pixel ? pixel(design) : design));
   setGeometry(r);
   setContentsMargins(0, 0, 0, 0);
   QPalette p = palette();
   p.setColor(QPalette::Window, SpecialColour);
   setPalette(p);
   setAutoFillBackground(true);

   m_pages = new QStackedLayout(this);
   m_pages->setContentsMargins(0, 0, 0, 0);
   const bool setA = screenCode == OtherScreen;
   // Pages are added in the order of the enum, so that a Page value is also its index in the
   // stacked layout. Their key sizes come from the geometry set above.
   for (int page = Upper; page <= Lower; ++page) {
      m_pages->addWidget(CreateLayout(Rows(setA, page)));
   }
   m_pages->setCurrentIndex(Upper);
}

int VirtualKeyboard::UnitWidth(const QStringList& rows, int width)
{
   // A key per character of the first row; but a row wider than the first in
   // keys (the hexadecimal page of the known screens: "12345//" under
   // "ABCDEF") would push the keyboard past the screen's edge, so every row
   // must fit: a run of c equal characters is one key H + H * (c - 1) / 2
   // wide.
   int unit = (width - KeySidesPx) / static_cast<int>(rows.front().size()) - KeyGapPx;
   // With a width of 800, "ABCDEF" starts the unit at 780 / 6 - 5 = 125. "12345//" has 6 keys and
   // 5 * 2 + 3 = 13 halves, which leaves 780 - 25 = 755 pixels and lowers the unit to 1510 / 13 =
   // 116.
   for (const QString& row : rows) {
      int halves = 0; // the row's width in half units
      int keys = 0;
      for (int i = 0; i < row.size();) {
         const int count = static_cast<int>(row.count(row.at(i)));
         halves += count + 1;
         ++keys;
         i += count;
      }
      const int room = width - KeySidesPx - KeyGapPx * (keys - 1);
      if (halves > 0 && room > 0) {
         unit = std::min(unit, room * 2 / halves);
      }
   }
   // A width too small for the gaps can leave the unit at zero or below; a key still gets one
   // pixel.
   return std::max(unit, 1);
}

QWidget* VirtualKeyboard::CreateLayout(const QStringList& rows)
{
   auto* page = new QWidget(this);
   page->resize(width(), height());
   page->setContentsMargins(0, 0, 0, 0);
   auto* column = new QVBoxLayout(page);
   QPalette special = palette();
   special.setColor(QPalette::Button, SpecialColour);

   // The key sizes leave 8 pixels a row and 5 a key for the gaps, and 20 for
   // the sides: the layouts take just that, whatever the style would give.
   column->setContentsMargins(KeySidesPx / 2, KeyRowGapPx / 2, KeySidesPx / 2, KeyRowGapPx / 2);
   column->setSpacing(KeyRowGapPx);
   // For a height of 181 and four rows this is 45 - 8 = 37.
   const int keyHeight = height() / static_cast<int>(rows.size()) - KeyRowGapPx;
   const int unit = UnitWidth(rows, width());
   for (const QString& row : rows) {
      auto* line = new QHBoxLayout();
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(KeyGapPx);
      line->addStretch();
      for (int i = 0; i < row.size();) {
         const QChar c = row.at(i);
         const int count = static_cast<int>(row.count(c));
         int key = c.unicode();
         QString text(c);
         bool isSpecial = true;
         void (VirtualKeyboard::*slot)() = nullptr;
         switch (c.toLatin1()) {
         case '#':
            key = Qt::Key_Return;
            text = QStringLiteral("Enter");
            break;
         case '/':
            key = Qt::Key_Backspace;
            text = QStringLiteral("Del");
            break;
         case '_':
            text = QStringLiteral(" ");
            isSpecial = false;
            break;
         case '&':
            key = 0;
            text = QStringLiteral("abc");
            slot = qOverload<>(&VirtualKeyboard::ChangeCase);
            break;
         case '|':
            key = 0;
            text = QStringLiteral("123");
            slot = qOverload<>(&VirtualKeyboard::ChangeLayout);
            break;
         case '[':
            key = 0;
            text = QStringLiteral("ABC");
            slot = qOverload<>(&VirtualKeyboard::ChangeLayout);
            break;
         case '<': key = Qt::Key_Left; break;
         case '>': key = Qt::Key_Right; break;
         default: isSpecial = false; break;
         }
         auto* button = new KeyButton(key, text, page);
         button->setFixedHeight(keyHeight);
         // Must match the half units counted in UnitWidth, or rows could outgrow the window. A run
         // of two at unit 116 is 116 + 58 = 174 wide.
         button->setFixedWidth(unit + unit * (count - 1) / 2);
         if (isSpecial) {
            button->setPalette(special);
         }
         if (slot != nullptr) {
            connect(button, &QPushButton::clicked, this, slot);
         }
         line->addWidget(button);
         i += count;
      }
      line->addStretch();
      column->addLayout(line);
   }
   return page;
}

void VirtualKeyboard::ShowFor(QObject* target, int page)
{
   SetTarget(target);
   ChangeLayout(page);
   // A target that is not a widget is passed as null here, but still gets the keys.
   KeyFocus::ShowKeyboard(this, qobject_cast<QWidget*>(target));
}

void VirtualKeyboard::Close()
{
   hide();
   SetTarget(nullptr);
}

void VirtualKeyboard::ChangeLayout(int page)
{
   // A page out of range leaves the current one showing.
   if (page >= Upper && page <= Lower) {
      m_pages->setCurrentIndex(page);
   }
}

int VirtualKeyboard::GetPage() const
{
   return m_pages->currentIndex();
}

void VirtualKeyboard::ChangeLayout()
{
   // Coming back from the numbers gives upper case, also when lower case was showing before.
   m_pages->setCurrentIndex(GetPage() != Numbers ? Numbers : Upper);
}

void VirtualKeyboard::ChangeCase()
{
   m_pages->setCurrentIndex(GetPage() == Upper ? Lower : Upper);
}

void VirtualKeyboard::SendKey(int key, const QString& text)
{
   QObject* target = m_target.data();
   if (target == nullptr) {
      return;
   }
   QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
   QCoreApplication::sendEvent(target, &press);
   // sendEvent returns after the target has handled the press, which may have destroyed it or
   // closed the keyboard; the guarded pointer is null in both cases.
   if (m_target.isNull()) {
      return; // the press closed what was edited
   }
   QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
   QCoreApplication::sendEvent(target, &release);
}

} // namespace core
