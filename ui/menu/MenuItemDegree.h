#pragma once

#include "ui/menu/MenuItemBase.h"

#include <functional>

namespace menu {

// A latitude or longitude (radians). The dialog passes every change on at
// once and keeps it: OK, cancel and the time-out all accept.
class MenuItemDegree : public AbstractMenuItemEdit
{
public:
   enum Direction
   {
      Latitude = 0,
      Longitude = 1,
   };

   MenuItemDegree(const QString& title, Direction direction);

   void SetValue(float radians);
   float GetValue() const noexcept { return m_angle; }
   Direction GetDirection() const noexcept { return m_direction; }
   void ValueChanged(QVariant value) override;
   int Edit(int autoCancelMs) override;

   std::function<void(float)> callback;

private:
   float m_angle = 0;
   Direction m_direction;
};

// The "Search" row, edited in place by the tree; every edit goes to the
// callback.
class MenuItemInplaceEdit : public MenuItemBase
{
public:
   MenuItemInplaceEdit();

   void ValueChanged(const QString& text);

   std::function<void(QString)> callback;
};

} // namespace menu
