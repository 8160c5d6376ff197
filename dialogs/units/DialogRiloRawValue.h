#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/EngineUnit.h"
#include "dialogs/units/RawValueFeed.h"

#include <QTimer>

namespace menu {
class MenuItemBase;
} // namespace menu

namespace dialog::engine {

// "A01 - Oil temp": the live raw value only.
class DialogRiloRawValue : public DialogMenuBase
{
public:
   DialogRiloRawValue(units::EngineUnit unit, int index, QWidget* parent = nullptr);

   void OnRawValueUpdate();
   menu::MenuItemBase* GetValueRow() const noexcept { return m_row; }

private:
   menu::MenuItemBase* m_row = nullptr;
   RawValueFeed m_feed;
   QTimer m_timer;
};

} // namespace dialog::engine
