#include "app/WaitNotice.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace tarvo {

namespace {

WaitNotice::Factory& Installed()
{
   static WaitNotice::Factory factory;
   return factory;
}

// After, across the clock's wrap: in the millisecond the notice showed, input
// was made before it (as the input road's gate counts it).
bool After(std::uint32_t a, std::uint32_t b) noexcept
{
   return static_cast<std::int32_t>(a - b) > 0;
}

} // namespace

WaitNotice::WaitNotice() = default;

WaitNotice::~WaitNotice() = default;

void WaitNotice::Install(Factory factory)
{
   Installed() = std::move(factory);
}

void WaitNotice::Begin(std::string what, std::uint32_t now)
{
   // What is waited for is another now: a notice shown goes, and the new
   // one shows once it has lasted in its turn.
   Hide();
   m_named.push_back({std::move(what), now, m_ending});
}

bool WaitNotice::End() noexcept
{
   if (m_named.empty()) {
      return false;
   }
   const bool left = m_named.back().left;
   m_named.pop_back();
   if (IsShown() && m_shownFor >= m_named.size()) {
      Hide();
   }
   return left;
}

void WaitNotice::LeaveAll()
{
   m_ending = true;
   LeaveRunning();
}

void WaitNotice::LeaveRunning()
{
   for (Named& named : m_named) {
      named.left = true;
   }
   Hide();
}

bool WaitNotice::IsDue(std::uint32_t now) const noexcept
{
   return !IsShown() && !m_named.empty() && !m_named.back().left && Installed()
       && common::MsSince(m_named.back().since, now) >= ShowAfterMs;
}

void WaitNotice::Show(std::uint32_t now)
{
   if (m_named.empty() || IsShown() || !Installed()) {
      return;
   }
   const std::size_t named = m_named.size() - 1;
   const Named& shown = m_named[named];
   TARVO_LOG(app, "Wait shown to the pilot after {} ms: {} ...", common::MsSince(shown.since, now), shown.what);
   m_window = Installed()(QString::fromStdString(shown.what + " ..."), [this, named] { Leave(named); });
   if (m_window == nullptr) {
      return;
   }
   m_shownFor = named;
   m_window->show();
   m_window->raise();
   // What was made until it is on the screen was not made at it.
   m_shownAt = common::GetTime();
}

bool WaitNotice::IsWindow(const QObject* window) const noexcept
{
   return m_window != nullptr && window != nullptr && m_window->windowHandle() == window;
}

bool WaitNotice::IsLive(std::uint32_t madeAt) const noexcept
{
   return IsShown() && After(madeAt, m_shownAt);
}

bool WaitNotice::WasShownAt(std::uint32_t madeAt) const noexcept
{
   return !IsShown() && m_lastShown && After(madeAt, m_lastShown->first) && !After(madeAt, m_lastShown->second);
}

bool WaitNotice::IsLeft() const noexcept
{
   for (const Named& named : m_named) {
      if (named.left) {
         return true;
      }
   }
   return false;
}

bool WaitNotice::Answers(const QEvent& event)
{
   if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) {
      return true;
   }
   switch (static_cast<const QKeyEvent&>(event).key()) {
   case Qt::Key_Return:
   case Qt::Key_Enter:
   case Qt::Key_Escape:
   case Qt::Key_Up:
   case Qt::Key_Down:
   case Qt::Key_Left:
   case Qt::Key_Right: return true;
   default: return false;
   }
}

void WaitNotice::Leave(std::size_t named)
{
   if (named >= m_named.size() || m_named[named].left) {
      return;
   }
   TARVO_LOG(app, "Wait left by the pilot: {}", m_named[named].what);
   m_named[named].left = true;
   Hide();
}

void WaitNotice::Hide() noexcept
{
   if (m_window == nullptr) {
      return;
   }
   m_lastShown.emplace(m_shownAt, common::GetTime());
   m_window->hide();
   // Its own button may be what left the wait: it goes once that is done.
   QWidget* window = m_window.release();
   window->deleteLater();
}

} // namespace tarvo
