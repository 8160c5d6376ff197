#pragma once

#include "panel/PanelHost.h"
#include "panel/chart/profile/ProfileSources.h"

#include <QRect>

#include <functional>
#include <memory>

namespace tarvo {
class Model;
}
namespace panel::chart::lookahead {
class LookAhead;
}

namespace panel {

// The profile images' stores and inputs over the product model: the inputs
// are copies taken on the GUI thread when a drawing is asked for.
class ModelProfileSource : public chart::profile::AbstractProfileSource
{
public:
   explicit ModelProfileSource(const tarvo::Model& model) : m_model(model) {}

   chart::profile::ProfileStores GetStores() const override;
   chart::profile::ProfileInputs TakeInputs() const override;

private:
   const tarvo::Model& m_model;
};

// The look-ahead strip over the host's model, drawn on the application's
// task pool; zoom gives the map's metres per pixel. Without a model it asks
// for no image.
std::unique_ptr<chart::lookahead::LookAhead> MakeLookAhead(const PanelHost& host, const QRect& first,
                                                           const QRect& second, std::function<float()> zoom);

} // namespace panel
