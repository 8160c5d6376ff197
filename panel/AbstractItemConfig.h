#pragma once

#include "panel/AbstractItem.h"

#include <functional>

namespace panel {

// An item its panel configures in edit mode (gauges, minibars, the
// designation box): Config hands it to the callback the panel set.
class AbstractItemConfig : public AbstractItem
{
public:
   using Callback = std::function<void(AbstractItemConfig*)>;

   using AbstractItem::AbstractItem;

   virtual void Config()
   {
      if (m_config) {
         m_config(this);
      }
   }
   void SetConfigCallback(Callback callback) { m_config = std::move(callback); }

private:
   Callback m_config;
};

} // namespace panel
