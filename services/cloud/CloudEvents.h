#pragma once

#include "navigation/core/NavigationCore.h"

#include <QByteArray>
#include <QEvent>
#include <QString>

namespace core {

// What the cloud link received, posted to the application (event types
// 1105 and 1104). The cloud client that posts them is online/cloud.
class NewRouteEvent : public QEvent
{
public:
   static constexpr int EventType = 1105;
   explicit NewRouteEvent(vazu::navigation::Route route)
      : QEvent(static_cast<QEvent::Type>(EventType)), m_route(std::move(route))
   {
   }
   const vazu::navigation::Route& GetRoute() const noexcept { return m_route; }

private:
   vazu::navigation::Route m_route;
};

class NewChecklistEvent : public QEvent
{
public:
   static constexpr int EventType = 1104;
   NewChecklistEvent(QString title, QByteArray json)
      : QEvent(static_cast<QEvent::Type>(EventType)), m_title(std::move(title)), m_json(std::move(json))
   {
   }
   const QString& GetTitle() const noexcept { return m_title; }
   const QByteArray& GetJSON() const noexcept { return m_json; }

private:
   QString m_title;
   QByteArray m_json;
};

} // namespace core
