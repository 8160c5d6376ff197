#include "dialogs/service/DialogSettingsFlap.h"

#include "options/OptionFlap.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {

constexpr settings::Row FlapRows[] = {
   {.block = option::key::Flap, .field = "travelTime"},
};

} // namespace

const settings::Declaration& DialogSettingsFlap::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsFlap, Id::SettingsFlap>(), FlapRows};
   return d;
}

DialogSettingsFlap::DialogSettingsFlap(settings::Host host, QWidget* parent)
   : DialogSettingsTable(Declaration(), std::move(host), parent)
{
   setMaximumSize(565, 400);
   Build();
   m_flap = static_cast<option::Flap*>(GetBlock(option::key::Flap));
   if (m_flap == nullptr) {
      return;
   }
   WritesBlock(option::key::Flap);
   m_stops = m_flap->stops;
   AddItem([this] { EraseAllStops(); }, QStringLiteral("Remove all"), icon::Id::Remove);
   m_group = GetTree()->AddGroup(QStringLiteral("Flap stops"));
   GetTree()->EndGroup();
   AddItem([this] { AddStop(); }, QStringLiteral("Add stop"), icon::Id::New2);
   UpdateStops();
}

DialogSettingsFlap::~DialogSettingsFlap()
{
   if (m_flap != nullptr) {
      Cleanup();
      m_flap->SetStops(m_stops);
   }
   // The base stores the block when it closes.
}

void DialogSettingsFlap::UpdateStops()
{
   if (m_group == nullptr) {
      return;
   }
   qDeleteAll(m_group->takeChildren());
   for (std::size_t i = 0; i < m_stops.size(); ++i) {
      auto* row = new menu::MenuItemSpin<float>(QStringLiteral("Flap stop %1").arg(i));
      row->SetUnits(unit::key::ratio, unit::key::percent);
      row->SetRange(menu::LoHiStDec{0.0f, 1.0f, 0.05f, 1}, unit::key::ratio);
      row->SetValue(m_stops[i]);
      row->callback = [this, i](float v) {
         if (i < m_stops.size()) {
            m_stops[i] = v;
         }
      };
      row->SetPainter(GetTree()->GetPainter());
      row->StoreAddress();
      m_group->addChild(row);
      row->setFirstColumnSpanned(true);
   }
   m_group->setExpanded(true);
}

void DialogSettingsFlap::EraseAllStops()
{
   m_stops.clear();
   UpdateStops();
   adjustSize();
}

void DialogSettingsFlap::AddStop()
{
   if (m_stops.empty()) {
      m_stops.push_back(0.0f);
      m_stops.push_back(0.2f);
   } else {
      m_stops.push_back(std::min(m_stops.back() + 0.2f, 1.0f));
   }
   Cleanup();
   UpdateStops();
   adjustSize();
}

void DialogSettingsFlap::Cleanup()
{
   std::sort(m_stops.begin(), m_stops.end());
   // Equal within what the percent rows can show: a stop turned to 100 %
   // comes back from the unit conversion a rounding off 1.0.
   const auto same = [](float a, float b) { return std::abs(a - b) < 1e-5f; };
   m_stops.erase(std::unique(m_stops.begin(), m_stops.end(), same), m_stops.end());
}

} // namespace dialog
