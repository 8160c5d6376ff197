#pragma once

#include "panel/PanelHost.h"
#include "panel/items/Catalogue.h"

namespace panel {

// The table a panel places its instruments through: every kind the gauges,
// the moving map and the modern groups make, installed over the panel's
// host. Without a model the map's kinds stay their rows' frames.
item::Makers MakeKindMakers(const PanelHost& host);

// The item as the class the panel needs of it; null (and the item gone)
// when it is another.
template <typename T>
std::unique_ptr<T> ItemAs(std::unique_ptr<AbstractItem> item)
{
   auto* wanted = dynamic_cast<T*>(item.get());
   if (wanted == nullptr) {
      return nullptr;
   }
   item.release();
   return std::unique_ptr<T>(wanted);
}

} // namespace panel
