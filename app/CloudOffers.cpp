/*
 * Stores what the cloud link sends and puts it to the pilot one item at a time. Both Offer
 * overloads and Show keep the item and call Ask, which the timer also calls while something waits.
 * Ask takes messages first, then the route, then the checklist, and m_asking stops a call made
 * during an open question from starting a second loop.
 */
#include "app/CloudOffers.h"

#include "foundation/log/Log.h"

namespace core {

CloudOffers::CloudOffers(OnGround onGround, AskRoute askRoute, AskChecklist askChecklist, ShowMessage showMessage)
   : m_onGround(std::move(onGround)),
     m_askRoute(std::move(askRoute)),
     m_askChecklist(std::move(askChecklist)),
     m_showMessage(std::move(showMessage))
{
   m_wait.setInterval(WaitMs);
   connect(&m_wait, &QTimer::timeout, this, &CloudOffers::Ask);
}

void CloudOffers::Offer(vazu::navigation::Route route)
{
   // A route whose question is open has already left m_route, so a newer one does not count as
   // replacing it.
   if (std::uint64_t held = 0; m_route && m_replacedLog.Allow(held)) {
      TARVO_LOG(app, "Cloud route {} replaced by {} before it was asked{}", m_route->name, route.name,
                common::log::Held(held));
   }
   m_route = std::move(route);
   Ask();
}

void CloudOffers::Offer(QString title, QByteArray json)
{
   if (std::uint64_t held = 0; m_checklist && m_replacedLog.Allow(held)) {
      TARVO_LOG(app, "Cloud checklist {} replaced by {} before it was asked{}", m_checklist->first.toStdString(),
                title.toStdString(), common::log::Held(held));
   }
   m_checklist.emplace(std::move(title), std::move(json));
   Ask();
}

void CloudOffers::Show(Message message)
{
   m_messages.push_back(std::move(message));
   // Checked after the push: a ninth message drops the oldest and eight stay.
   if (m_messages.size() > MaxWaitingMessages) {
      if (std::uint64_t held = 0; m_droppedLog.Allow(held)) {
         TARVO_LOG(app, "Cloud message \"{}\" dropped: {} newer wait{}", m_messages.front().text, MaxWaitingMessages,
                   common::log::Held(held));
      }
      m_messages.pop_front();
   }
   Ask();
}

void CloudOffers::Ask()
{
   // A question is open: what came meanwhile follows when it is answered.
   if (m_asking) {
      return;
   }
   m_asking = true;
   // Set by a "not now". The next pass then ends the loop even if the ground test holds again, so
   // the same question does not come straight back.
   bool withdrawn = false;
   while (IsWaiting()) {
      // Looked at before each question: the engine may have started while
      // the last one was open.
      if (withdrawn || !m_onGround()) {
         m_wait.start();
         break;
      }
      if (!m_messages.empty()) {
         const Message message = std::move(m_messages.front());
         m_messages.pop_front();
         m_showMessage(message);
      } else if (m_route) {
         // Moved out before asking, so a route that arrives during the question lands in an empty
         // m_route and can be told from this one.
         vazu::navigation::Route route = std::move(*m_route);
         m_route.reset();
         if (m_askRoute(route, m_onGround) == Answer::NotNow) {
            TARVO_LOG(app, "Cloud route {} not now: asked again on the ground", route.name);
            withdrawn = true;
            if (!m_route) { // a newer one that came meanwhile wins
               m_route = std::move(route);
            }
         }
      } else {
         // Reached only with no message and no route waiting, so IsWaiting guarantees that
         // m_checklist holds a value.
         std::pair<QString, QByteArray> checklist = std::move(*m_checklist);
         m_checklist.reset();
         if (m_askChecklist(checklist.first, checklist.second, m_onGround) == Answer::NotNow) {
            TARVO_LOG(app, "Cloud checklist {} not now: asked again on the ground", checklist.first.toStdString());
            withdrawn = true;
            if (!m_checklist) {
               m_checklist = std::move(checklist);
            }
         }
      }
   }
   // After the break above something still waits, and the timer runs on.
   if (!IsWaiting()) {
      m_wait.stop();
   }
   m_asking = false;
}

} // namespace core
