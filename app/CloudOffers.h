#pragma once

#include "navigation/core/Route.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

namespace core {

// Routes and checklists the cloud link offers for installation. Nothing is
// asked over the instruments in flight: an offer waits until the aircraft
// is on the ground with the engine stopped, and only the newest offer of
// each kind waits. Then the pilot gets one question for each, one after
// the other, never one inside another. GUI thread only.
class CloudOffers : public QObject
{
   Q_OBJECT
public:
   // While offers wait, the ground is looked at this often.
   static constexpr int WaitMs = 1000;

   using OnGround = std::function<bool()>;
   using AskRoute = std::function<void(const vazu::navigation::Route&)>;
   using AskChecklist = std::function<void(const QString& title, const QByteArray& json)>;

   CloudOffers(OnGround onGround, AskRoute askRoute, AskChecklist askChecklist);

   // Replaces the offer of its kind still waiting; asked at once on the
   // ground, else later.
   void Offer(vazu::navigation::Route route);
   void Offer(QString title, QByteArray json);
   bool IsWaiting() const noexcept { return m_route.has_value() || m_checklist.has_value(); }

private:
   void Ask();

   OnGround m_onGround;
   AskRoute m_askRoute;
   AskChecklist m_askChecklist;
   std::optional<vazu::navigation::Route> m_route;
   std::optional<std::pair<QString, QByteArray>> m_checklist;
   QTimer m_wait;
   bool m_asking = false;
};

} // namespace core
