/*
 * Builds and runs the row tables for the autopilot's limits, its loop parameters and a version-1
 * servo's power and reduction. Limits and Parameters give their table a pull and a push function,
 * so the table loads and saves its own record; Make returns null when the load failed. The servo's
 * value fits in one register and takes another path: Execute reads it before the table opens and
 * writes it back after the table is gone. In the three cases the flash save is sent only after the
 * new values were sent successfully.
 */
#include "dialogs/units/AutopilotTables.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/AutopilotTransfers.h"
#include "options/flash/FlashAutopilotFields.h"

#include <array>

namespace dialog::autopilot {

namespace {

using flash::autopilot::LimitsKey;
using flash::autopilot::ParametersKey;
using flash::tavi::PowerKey;
using settings::Row;
using ExecuteDii = can::service::execute::Dii;
using ExecuteId = can::service::execute::DId;

// Each row names its block by key. Limits::Make asks for the same key after Build to learn whether
// the record was loaded.
constexpr Row LimitRows[] = {
   {.block = LimitsKey, .field = "iasLow"},  {.block = LimitsKey, .field = "iasHigh"},
   {.block = LimitsKey, .field = "maxVS"},   {.block = LimitsKey, .field = "maxRoll"},
   {.block = LimitsKey, .field = "maxPitch"},
};
const settings::Declaration LimitsDeclaration{IdOfClass<Limits, Id::AutopilotLimits>(), LimitRows};

// Only the first row of each section carries a group name: pitchBacklash opens Vertical and
// rollBacklash, six rows later, opens Lateral. Moving either row means moving its group name as
// well.
constexpr Row ParameterRows[] = {
   {.block = ParametersKey, .field = "pitchBacklash", .group = "Vertical"},
   {.block = ParametersKey, .field = "pitchTarget"},
   {.block = ParametersKey, .field = "maxPitchRate"},
   {.block = ParametersKey, .field = "vsTarget"},
   {.block = ParametersKey, .field = "maxVSRate"},
   {.block = ParametersKey, .field = "altitudeGain"},
   {.block = ParametersKey, .field = "rollBacklash", .group = "Lateral"},
   {.block = ParametersKey, .field = "rollTarget"},
   {.block = ParametersKey, .field = "rollRate"},
   {.block = ParametersKey, .field = "rollRateGain"},
   {.block = ParametersKey, .field = "turnCompensation"},
   {.block = ParametersKey, .field = "lnavGain"},
};
const settings::Declaration ParametersDeclaration{IdOfClass<Parameters, Id::AutopilotParameters>(), ParameterRows};

constexpr Row PowerRows[] = {
   {.block = PowerKey, .field = "power"},
   {.block = PowerKey, .field = "hold"},
   {.block = PowerKey, .field = "reduction"},
};
const settings::Declaration PowerDeclaration{IdOfClass<ServoConfig, Id::AutopilotServoConfig>(), PowerRows};

settings::Host TableHost(const units::Host& host)
{
   settings::Host h;
   if (host.model != nullptr) {
      // This points at the model's own options, so the model has to outlive the table. Without a
      // model the member keeps its default.
      h.options = &host.model->GetOptions();
   }
   return h;
}

std::uint8_t AirDataNode(const units::Host& host)
{
   const TarvoUnitInfoContainer* list = host.Units();
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   // 0 stands for no unit; both callers test for it and then open nothing.
   return pemo != nullptr ? pemo->GetNode() : 0;
}

// Runs a table that has its rows.
template <class Table>
void Run(std::unique_ptr<Table> table)
{
   // Null is what Make returns after a failed load. Run owns the table, which is destroyed when
   // this call ends.
   if (table != nullptr) {
      table->exec();
   }
}

} // namespace

void Limits::Execute(const units::Host& host, QWidget* parent)
{
   if (const std::uint8_t node = AirDataNode(host); node != 0) {
      Run(Make(host, node, parent));
   }
}

std::unique_ptr<units::RecordTable<flash::autopilot::Limits>> Limits::Make(const units::Host& host,
                                                                            std::uint8_t node, QWidget* parent)
{
   auto table = std::make_unique<units::RecordTable<flash::autopilot::Limits>>(LimitsDeclaration, TableHost(host),
                                                                               flash::autopilot::Limits{}, parent);
   units::Host::Handler* handler = host.GetHandler();
   // Both functions capture by value, since the push is called long after Make has returned, when
   // its parameters and locals are gone.
   const auto pull = [handler, node](option::Base& base) {
      if (handler == nullptr) {
         return false;
      }
      const auto bytes = vazu::autopilot::can::PullBlock(*handler, node, can::service::pull::DId::APLimits);
      // The cast relies on the pair made in AddRecord below, where these functions are registered
      // together with table->record.
      return bytes && flash::autopilot::Parser::Parse(*bytes, static_cast<flash::autopilot::LimitsRecord&>(base).value);
   };
   const auto push = [handler, node, host](const option::Base& base) {
      // The limits are copied because the base is const and the correction below is meant for the
      // pushed values; the table's own record keeps what the user entered.
      flash::autopilot::Limits limits = static_cast<const flash::autopilot::LimitsRecord&>(base).value;
      // The band must leave room to fly in.
      limits.iasHigh = std::max(limits.iasHigh, limits.iasLow + 10.0f);
      // The steps stop at the first failure, so a rejected push is never followed by a flash save.
      // A missing handler counts as not saved and gets the same notice.
      const bool saved = handler != nullptr
                      && vazu::autopilot::can::PushRecord<256>(*handler, node, can::service::push::DId::APLimits,
                                                               limits)
                      && vazu::autopilot::can::SaveToFlash(*handler, node);
      if (!saved) {
         host.Post("Save failed on AP limits.");
      }
      return saved;
   };
   // The record has to be added before Build, and the check below works only after it: a block
   // that is absent by then means that the pull failed.
   table->AddRecord(flash::autopilot::LimitsFields(), table->record, pull, push);
   table->Build();
   if (table->GetBlock(LimitsKey) == nullptr) {
      host.Post("Load failed for AP limits.");
      return nullptr;
   }
   return table;
}

void Parameters::Execute(const units::Host& host, QWidget* parent)
{
   if (const std::uint8_t node = AirDataNode(host); node != 0) {
      Run(Make(host, node, parent));
   }
}

std::unique_ptr<units::RecordTable<flash::autopilot::Parameters>> Parameters::Make(const units::Host& host,
                                                                                    std::uint8_t node,
                                                                                    QWidget* parent)
{
   auto table = std::make_unique<units::RecordTable<flash::autopilot::Parameters>>(
      ParametersDeclaration, TableHost(host), flash::autopilot::Parameters{}, parent);
   tarvo::Model* model = host.model;
   // Unlike the limits, this goes through the model instead of the service handler, so these
   // functions post no notice of their own.
   const auto pull = [model, node](option::Base& base) {
      if (model == nullptr) {
         return false;
      }
      const auto [ok, bytes] = model->CANPull(node, can::service::pull::Dii{can::service::pull::DId::APParameters});
      return ok && flash::autopilot::Parser::Parse(bytes, static_cast<flash::autopilot::ParametersRecord&>(base).value);
   };
   const auto push = [model, node](const option::Base& base) {
      std::array<std::uint8_t, 512> buffer{};
      // The block is a view of the local buffer and is used only within this call. An empty block
      // means the record could not be encoded, and nothing is sent.
      const auto block = flash::autopilot::Maker::MakeSpan(
         buffer, static_cast<const flash::autopilot::ParametersRecord&>(base).value);
      return model != nullptr && !block.empty()
          && model->CANPush(node, can::service::push::Dii{can::service::push::DId::APParameters}, block)
          && model->CANExecuteNoReply(node, ExecuteDii{ExecuteId::SaveToFlash}, can::Register{}, 0);
   };
   table->AddRecord(flash::autopilot::ParametersFields(), table->record, pull, push);
   table->Build();
   if (table->GetBlock(ParametersKey) == nullptr) {
      return nullptr; // the model reported the failed pull
   }
   return table;
}

void ServoConfig::Execute(const units::Host& host, const can::UnitInfoBase& servo, QWidget* parent)
{
   if (host.model == nullptr) {
      return;
   }
   const std::uint8_t node = servo.GetNode();
   const auto [ok, reply] = host.model->CANExecute(node, ExecuteDii{ExecuteId::Tavi1GetPowerAndReduction}, 150,
                                                   can::Register{}, 0);
   // Without a reply there is no value to edit, so no table opens and nothing can be written back.
   if (!ok) {
      return;
   }
   const auto read = flash::tavi::V1PowerAndReduction::FromRegister(reply.value.AsU32());
   // The value read is kept unchanged beside the edited one, since Write compares the two to
   // decide whether to send.
   flash::tavi::V1PowerAndReduction edited = read;
   {
      // The inner scope destroys the table before Write starts, so the edited value is copied out
      // first. The result of exec() is not consulted; only the values count.
      auto table = Make(host, servo.GetSerial(), read, parent);
      table->exec();
      edited = table->record.value;
   }
   Write(host, node, read, edited);
}

std::unique_ptr<units::RecordTable<flash::tavi::V1PowerAndReduction>>
ServoConfig::Make(const units::Host& host, std::uint32_t serial, flash::tavi::V1PowerAndReduction value,
                  QWidget* parent)
{
   auto table = std::make_unique<units::RecordTable<flash::tavi::V1PowerAndReduction>>(
      PowerDeclaration, TableHost(host), value, parent);
   // No pull or push is given: the record already holds the value passed to the constructor, and
   // Execute does the writing.
   table->AddRecord(flash::tavi::PowerFields(), table->record, nullptr, nullptr);
   table->Build();
   // The serial number is appended to the table's own title, so serial 1234 gives a title ending
   // in "S/N 1234".
   table->SetTitle(QStringLiteral("%1 S/N %2").arg(table->GetTitle()).arg(serial));
   return table;
}

bool ServoConfig::Write(const units::Host& host, std::uint8_t node, flash::tavi::V1PowerAndReduction read,
                        flash::tavi::V1PowerAndReduction edited)
{
   // An unchanged value counts as success and sends nothing, which also spares the servo a flash
   // save.
   if (edited == read) {
      return true;
   }
   // The new value is sent before the save command, and a failure to send it skips the save. Both
   // go without waiting for a reply, so true means that they were sent, not that the servo
   // confirmed them.
   return host.model != nullptr
       && host.model->CANExecuteNoReply(node, ExecuteDii{ExecuteId::Tavi1SetPowerAndReduction},
                                        can::Register::FromU32(edited.ToRegister()), 0)
       && host.model->CANExecuteNoReply(node, ExecuteDii{ExecuteId::SaveToFlash}, can::Register{}, 0);
}

} // namespace dialog::autopilot
