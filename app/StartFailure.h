#pragma once

#include <QLabel>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace core {

// The screen a display shows when it refuses to start: what is wrong and
// where, in large print, so the installer need not read a log. Any key or
// touch dismisses it.
class StartFailureWindow : public QLabel
{
public:
   explicit StartFailureWindow(const QString& reason);
   void SetOnDismiss(std::function<void()> fn) { m_onDismiss = std::move(fn); }

   static QString MakeText(const QString& reason);

protected:
   void keyPressEvent(QKeyEvent* event) override;
   void mousePressEvent(QMouseEvent* event) override;

private:
   std::function<void()> m_onDismiss;
};

// Shows the window full-screen until it is dismissed or showMs have passed.
// Needs the application object and a screen.
inline constexpr std::uint32_t StartFailureShowMs = 60000;
void ShowStartFailure(const QString& reason, std::uint32_t showMs = StartFailureShowMs);

} // namespace core
