#pragma once

#include "panel/chart/profile/ProfileSources.h"

namespace tarvo {
class Model;
}

namespace panel {

// The profile images' stores and inputs over the product model: the inputs
// are copies taken on the GUI thread when a drawing is asked for.
class ModelProfileSource : public map::path_profile::AbstractProfileSource
{
public:
   explicit ModelProfileSource(const tarvo::Model& model) : m_model(model) {}

   map::path_profile::ProfileStores GetStores() const override;
   map::path_profile::ProfileInputs TakeInputs() const override;
   bool IsPositionFresh() const override;

private:
   const tarvo::Model& m_model;
};

} // namespace panel
