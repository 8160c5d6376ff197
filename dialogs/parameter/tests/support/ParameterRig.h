#pragma once

#include "app/TarvoModel.h"
#include "app/tests/support/RecordedPopup.h"
#include "can/DirectNOD.h"
#include "dialogs/parameter/ParameterHost.h"
#include "options/database/Database.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QString>

#include <string>
#include <vector>

namespace paramtest {

// A model on a database in memory with a pop-up that keeps what it is
// given, and the host the parameter dialogs run on, recording restarts,
// voices played and pushes to the other display.
struct ParameterRig : apptest::RecordedPopup
{
   ParameterRig()
   {
      model.Initialize(nullptr);
      model.SetPopup(&popup);
      host.model = &model;
      host.restart = [this](const QString& text) { restarts.push_back(text); };
      host.play = [this](std::string_view file) { played.emplace_back(file); };
      host.pushToDisplay = [this] {
         ++pushes;
         return true;
      };
   }
   ~ParameterRig() { model.SetPopup(nullptr); }
   ParameterRig(const ParameterRig&) = delete;
   ParameterRig& operator=(const ParameterRig&) = delete;

   parameter::Parameter* Find(can::Id id) { return model.GetParameters().Find(id); }
   bool StoredParameters() const { return !model.GetDatabase()->ImplGetBLOB(tarvo::Model::ParametersBlob).empty(); }

   // Every notice given, one per line.
   std::string Messages() { return RecordedPopup::Messages(400); }

   can::DirectNOD nod;
   tarvo::Model model{111, nod};
   dialog::parameters::Host host;
   std::vector<QString> restarts;
   std::vector<std::string> played;
   int pushes = 0;
};

} // namespace paramtest
