#pragma once

#include <QDialog>

namespace dialog {

// The base of every dialog: frameless, with its own title bar; a tap near
// the top right corner closes it.
class AbstractDialog : public QDialog
{
public:
   explicit AbstractDialog(QWidget* parent = nullptr);

   void SetTitle(const QString& title);
   const QString& GetTitle() const noexcept { return m_title; }
   int GetTitleHeight() const;
   // Places the dialog centred on a screen point, kept on the screen.
   void CenterRelative(const QPoint& point);

protected:
   void mouseReleaseEvent(QMouseEvent* event) override;
   void paintEvent(QPaintEvent* event) override;

private:
   QString m_title;
};

} // namespace dialog
