#include "app/CloudOffers.h"

#include "foundation/log/Log.h"

namespace core {

CloudOffers::CloudOffers(OnGround onGround, AskRoute askRoute, AskChecklist askChecklist)
   : m_onGround(std::move(onGround)), m_askRoute(std::move(askRoute)), m_askChecklist(std::move(askChecklist))
{
   m_wait.setInterval(WaitMs);
   connect(&m_wait, &QTimer::timeout, this, &CloudOffers::Ask);
}

void CloudOffers::Offer(vazu::navigation::Route route)
{
   if (m_route) {
      TARVO_LOG(app, "Cloud route {} replaced by {} before it was asked", m_route->name, route.name);
   }
   m_route = std::move(route);
   Ask();
}

void CloudOffers::Offer(QString title, QByteArray json)
{
   if (m_checklist) {
      TARVO_LOG(app, "Cloud checklist {} replaced by {} before it was asked", m_checklist->first.toStdString(),
                title.toStdString());
   }
   m_checklist.emplace(std::move(title), std::move(json));
   Ask();
}

void CloudOffers::Ask()
{
   // A question is open: what came meanwhile follows when it is answered.
   if (m_asking) {
      return;
   }
   m_asking = true;
   while (IsWaiting()) {
      // Looked at before each question: the engine may have started while
      // the last one was open.
      if (!m_onGround()) {
         m_wait.start();
         break;
      }
      if (m_route) {
         const vazu::navigation::Route route = std::move(*m_route);
         m_route.reset();
         m_askRoute(route);
      } else {
         const std::pair<QString, QByteArray> checklist = std::move(*m_checklist);
         m_checklist.reset();
         m_askChecklist(checklist.first, checklist.second);
      }
   }
   if (!IsWaiting()) {
      m_wait.stop();
   }
   m_asking = false;
}

} // namespace core
