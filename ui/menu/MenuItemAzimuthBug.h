#pragma once

#include "state/format/AzimuthData.h"
#include "ui/menu/MenuItemBase.h"

namespace vazu {
class ModelVisible;
}

namespace menu {

// Into [0, 2 pi).
float WrapAngle(float radians) noexcept;
// A true bug in the reference of the record (magnetic: minus the
// declination).
float ToDisplay(float trueBug, const vazu::AzimuthData& data) noexcept;

// "Set track": the azimuth bug of the navigation core, edited on its rose
// (the installed dialogs' Azimuth). An accepted bug goes to the model, which
// also asks the autopilot to follow it laterally.
class MenuItemAzimuthBug : public AbstractMenuItemEdit
{
public:
   MenuItemAzimuthBug(const QString& title, float bug, vazu::ModelVisible& model);

   float GetBug() const noexcept { return m_bug; }
   int Edit(int autoCancelMs) override;

private:
   float m_bug;
   vazu::ModelVisible& m_model;
};

} // namespace menu
