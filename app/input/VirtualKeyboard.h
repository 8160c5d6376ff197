#pragma once

#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace core {

// One key of the on-screen keyboard. It never takes the focus, so the
// widget being edited keeps it; its release sends the key.
class KeyButton : public QPushButton
{
   Q_OBJECT

public:
   KeyButton(int key, const QString& text, QWidget* parent);
   int GetKey() const noexcept { return m_key; }

protected:
   void mousePressEvent(QMouseEvent* event) override;
   void mouseReleaseEvent(QMouseEvent* event) override;

private:
   int m_key;
};

// The on-screen keyboard of the touch units: a frameless tool window on top
// along the bottom of the screen, with four pages (upper case, numbers,
// hexadecimal, lower case). A key goes as a key press and release to the
// target the application gave it. GUI thread only.
class VirtualKeyboard : public QWidget
{
   Q_OBJECT

public:
   enum Page
   {
      Upper = 0,
      Numbers = 1,
      Hex = 2,
      Lower = 3,
   };
   static constexpr int OtherScreen = 4; // the screen code of an unknown size

   // area: the screen; screenCode picks the row set (4: set A, 0 to 3: set
   // B); pixel scales a design size to this screen (none: unscaled).
   VirtualKeyboard(QWidget* parent, const QRect& area, int screenCode = OtherScreen,
                   std::function<int(int)> pixel = {});

   // Shows the keyboard on a page for a target; Close hides it and drops
   // the target.
   void ShowFor(QObject* target, int page);
   void Close();
   void SetTarget(QObject* target) { m_target = target; }
   QObject* GetTarget() const { return m_target; }
   void ChangeLayout(int page);
   int GetPage() const;
   void SendKey(int key, const QString& text);

   // The row strings of a page in a row set.
   static QStringList Rows(bool setA, int page);
   // The unit key width H of a page for a keyboard this wide: its keys and
   // gaps fit the width on every row.
   static int UnitWidth(const QStringList& rows, int width);

   static constexpr int KeySidesPx = 20; // left and right of the keys together
   static constexpr int KeyGapPx = 5;    // between two keys of a row
   static constexpr int KeyRowGapPx = 8; // between two rows

public Q_SLOTS:
   void ChangeLayout();
   void ChangeCase();

private:
   QWidget* CreateLayout(const QStringList& rows);

   // Guarded: a target destroyed while the keyboard shows is dropped.
   QPointer<QObject> m_target;
   QStackedLayout* m_pages = nullptr;
};

} // namespace core
