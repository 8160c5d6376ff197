#pragma once

#include "app/Question.h"
#include "foundation/log/RepeatLimiter.h"
#include "navigation/core/Route.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace core {

// Routes, checklists and pop-up messages the cloud link sends. Nothing of
// it interrupts the pilot unless the aircraft is parked (the ground test):
// an offer waits until then, and only the newest offer of each kind waits.
// Then the pilot gets one question for each, one after the other, never
// one inside another. A question stays open only while the ground test
// holds: when it fails the question is withdrawn as "not now" and the
// offer waits for the next time on the ground. Messages wait the same way.
// GUI thread only.
class CloudOffers : public QObject
{
   Q_OBJECT
public:
   // While offers wait, the ground is looked at this often.
   static constexpr int WaitMs = 1000;
   // Messages kept while they wait; the oldest go first.
   static constexpr std::size_t MaxWaitingMessages = 8;

   using OnGround = std::function<bool()>;
   // Asked while keepAsking holds (core::AskYesNoWhile).
   using AskRoute = std::function<Answer(const vazu::navigation::Route&, const std::function<bool()>& keepAsking)>;
   using AskChecklist =
      std::function<Answer(const QString& title, const QByteArray& json, const std::function<bool()>& keepAsking)>;

   struct Message
   {
      std::string text;
      unsigned int displayMs = 0;
      unsigned int suppressMs = 0;
   };
   using ShowMessage = std::function<void(const Message&)>;

   CloudOffers(OnGround onGround, AskRoute askRoute, AskChecklist askChecklist, ShowMessage showMessage);

   // Replaces the offer of its kind still waiting; asked at once on the
   // ground, else later.
   void Offer(vazu::navigation::Route route);
   void Offer(QString title, QByteArray json);
   // A pop-up message: shown at once on the ground, else later.
   void Show(Message message);
   bool IsWaiting() const noexcept
   {
      return m_route.has_value() || m_checklist.has_value() || !m_messages.empty();
   }

private:
   void Ask();

   OnGround m_onGround;
   AskRoute m_askRoute;
   AskChecklist m_askChecklist;
   ShowMessage m_showMessage;
   std::optional<vazu::navigation::Route> m_route;
   std::optional<std::pair<QString, QByteArray>> m_checklist;
   std::deque<Message> m_messages;
   QTimer m_wait;
   bool m_asking = false;
   // A flood of offers replaces the waiting one many times a second.
   common::log::RepeatLimiter m_replacedLog;
   common::log::RepeatLimiter m_droppedLog;
};

} // namespace core
