#pragma once

#include <QDialog>

namespace dialog {

// The base of every dialog: frameless and window-modal, it paints its own
// frame and, once titled, its title bar with a close cross. It keeps itself
// centred over the main window and above the on-screen keyboard; a release
// in the top right corner rejects it, titled or not.
class AbstractDialog : public QDialog
{
public:
   explicit AbstractDialog(QWidget* parent = nullptr);
   ~AbstractDialog() override;

   void SetTitle(const QString& title);
   const QString& GetTitle() const noexcept { return m_title; }
   int GetTitleHeight() const noexcept { return m_titleHeight; }
   // The width the title bar needs for the whole title and the close cross.
   int GetTitleWidth() const;

   // Centres over the main window, in the space the keyboard leaves.
   void CenterDialog();
   // Places the dialog at a point of the main window, dividing it in the
   // ratio the point divides the window; automatic centring stops. It stays
   // inside the window, also when it grows.
   void CenterRelative(const QPoint& point);
   bool IsCentredAutomatically() const noexcept { return m_centre; }

   // The window the dialogs centre over: the installed main window, else
   // the parent's window, else the screen (its geometry in global pixels).
   QRect GetMainGeometry() const;

protected:
   bool event(QEvent* event) override;
   void mouseReleaseEvent(QMouseEvent* event) override;
   void paintEvent(QPaintEvent* event) override;
   void resizeEvent(QResizeEvent* event) override;
   void showEvent(QShowEvent* event) override;

private:
   void KeepInside();

   bool m_centre = true;
   bool m_blocked = false; // behind a modal dialog: no close cross
   int m_titleHeight;
   QString m_title;
};

} // namespace dialog
