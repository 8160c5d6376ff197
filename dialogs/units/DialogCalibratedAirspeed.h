#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "options/flash/FlashBase.h"
#include "ui/menu/MenuItemBase.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace parameter {
class Parameter;
}
namespace tarvo {
class Model;
}

namespace dialog {

class Registry;

// One point of the airspeed correction table: the indicated airspeed
// (title) and the correction to add (bottom text), both m/s.
class MenuItemCASPoint : public menu::MenuItemBase
{
public:
   MenuItemCASPoint(const parameter::Parameter* ias, float airspeed, float correction);

   float GetAirspeed() const noexcept { return m_airspeed; }
   float GetCorrection() const noexcept { return m_correction; }
   void SetAirspeed(float airspeed);
   void SetCorrection(float correction);

private:
   const parameter::Parameter* m_ias;
   float m_correction;
   float m_airspeed;
};

// The air-data unit's airspeed correction table as a list of points: the
// first point stays, the others are edited, inserted, appended and
// removed. Closing after a change pushes the table, and the unit applies
// and stores it.
class DialogCalibratedAirspeed : public DialogMenuBase
{
public:
   static constexpr int MaxPoints = 16;
   static constexpr float MaxAirspeed = 120.0f;
   static constexpr float MaxCorrection = 10.0f;
   static constexpr float AddStep = 10.0f;

   // The unit's table: its pull, and its push followed by the unit's apply
   // and store commands (false when a step failed).
   struct AirData
   {
      std::function<std::optional<flash::CASCorrection>()> pull;
      std::function<bool(const flash::CASCorrection&)> push;
   };

   // The table through the model's transfers, which tell a failed one.
   static AirData ThroughModel(tarvo::Model& model, std::uint8_t node);

   DialogCalibratedAirspeed(std::uint8_t node, AirData unit, const parameters::Host& host, QWidget* parent = nullptr);
   ~DialogCalibratedAirspeed() override;

   // Runs the dialog for the air-data unit of the host's unit list.
   static int Execute(QWidget* parent, const parameters::Host& host);
   static void Install(Registry& registry, const parameters::Host& host);

   bool IsLoaded() const noexcept { return m_loaded; }
   bool IsChanged() const noexcept { return m_changed; }
   menu::MenuItemBase* GetCorrections() const noexcept { return m_corrections; }
   // The table of the rows, at most 16 points.
   flash::CASCorrection GetTable() const;

   void Action(menu::MenuItemBase* row);
   void Edit(MenuItemCASPoint* point);
   void Add();
   void Clear();
   // Pushes the table; true when the unit took and stored it.
   bool Save();

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   MenuItemCASPoint* Point(int i) const;
   MenuItemCASPoint* NewPoint(float airspeed, float correction) const;

   std::uint8_t m_node;
   bool m_loaded = false;
   bool m_changed = false;
   menu::MenuItemBase* m_corrections = nullptr;
   AirData m_unit;
   parameters::Host m_host;
   const parameter::Parameter* m_ias = nullptr;
};

} // namespace dialog
