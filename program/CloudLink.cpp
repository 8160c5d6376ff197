/*
 * Connects the cloud client to the running application. InstallCloudLink makes one host and one
 * client, and the client gets its device data, clock access, messages and event posting through
 * that host. The host keeps the application rather than the model and asks for the model on each
 * call, so a missing model gives a neutral answer instead of a stale pointer. The guarded
 * g_cloudLink is what GetCloudLink hands out, and it turns null by itself once the client is
 * deleted at quit.
 */
#include "program/CloudLink.h"

#include "app/CloudOffers.h"
#include "app/TarvoApplication.h"
#include "app/TarvoModel.h"
#include "foundation/system/RootedPath.h"
#include "online/cloud/CloudClient.h"
#include "online/cloud/CloudHost.h"
#include "services/update/ModelData.h"

#include <QCoreApplication>
#include <QPointer>

namespace program {

namespace {

constexpr std::uint32_t CloudMinimumSerial = 1000;

// The cloud link's view of the application and its model (GUI thread).
class ModelCloudHost : public core::AbstractCloudHost
{
public:
   explicit ModelCloudHost(core::TarvoApplication& application) : m_application(application) {}

   QString GetDeviceName() const override
   {
      const update::ModelData& board = m_application.GetModelData();
      return QString::fromLatin1(board.GetModelString()) + ' ' + QString::number(board.GetSerial());
   }
   std::filesystem::path GetWritableFolder() const override
   {
      return m_application.GetPaths().Get(core::Path::Writable);
   }
   std::filesystem::path GetVersionFile() const override { return common::RootedPath("/etc/zuk_version"); }
   core::CloudTelemetry GetTelemetry() const override
   {
      const tarvo::Model* model = m_application.GetModel();
      return model != nullptr ? ModelTelemetry(*model) : core::CloudTelemetry();
   }
   bool IsClockSet() const override
   {
      const tarvo::Model* model = m_application.GetModel();
      // Without a model there is no clock to set, so the answer is yes; with one, the first
      // adjustment makes it true.
      return model == nullptr || model->GetClock().GetAdjustCount() > 0;
   }
   void AdjustClock(std::int32_t julianDay, std::int32_t secondsOfDay) override
   {
      if (tarvo::Model* model = m_application.GetModel()) {
         // A second of the day is below 86400, which a float holds exactly, so the cast loses
         // nothing.
         model->GetClock().Adjust(common::JulianDay(julianDay), static_cast<float>(secondsOfDay), 120.0f);
      }
   }
   std::string GetDesignation() const override
   {
      const tarvo::Model* model = m_application.GetModel();
      return model != nullptr ? model->GetOptions().aircraft.designation : std::string();
   }
   void PostInfoMsg(const std::string& text, unsigned int displayMs, unsigned int suppressMs) override
   {
      // The offers hold it until the aircraft is parked, by the same ground
      // test as a route's question.
      m_application.GetCloudOffers().Show({text, displayMs, suppressMs});
   }
   const logger2::Logger* GetLogger() const override
   {
      const tarvo::Model* model = m_application.GetModel();
      return model != nullptr ? model->GetLogger2() : nullptr;
   }
   // The event must be on the heap, since Qt's queue takes ownership and deletes it after
   // delivery. Posting is allowed from any thread; the application handles the event later in its
   // own.
   void Post(QEvent* event) override { QCoreApplication::postEvent(&m_application, event); }

private:
   core::TarvoApplication& m_application;
};

} // namespace

core::CloudTelemetry ModelTelemetry(const tarvo::Model& model)
{
   core::CloudTelemetry t;
   t.flying = model.IsFlying();
   t.engineRunning = model.IsEngineRunning();
   const auto position = model.GetCoordinate().first;
   t.longitude = position.longitude;
   t.latitude = position.latitude;
   t.altitude = position.altitude;
   // Speed and rpm come from the live store, fuel and hours from the parameters, so a missing
   // value looks different in the two groups: 0 here, NotConnected below.
   t.speed = LastStoreValue(model.GetStore(), can::Id::IndicatedAirspeed);
   t.rpm = LastStoreValue(model.GetStore(), can::Id::EngineRPM);
   const auto& parameters = model.GetParameters();
   t.fuel = TelemetryValue(parameters, can::Id::TotalFuel);
   t.engineHours = TelemetryValue(parameters, can::Id::EngineTotalTime);
   t.flightHours = TelemetryValue(parameters, can::Id::FlightTotalTime);
   return t;
}

float LastStoreValue(const can::DirectNOD& store, can::Id id)
{
   return store.Get(id).value.AsFloat();
}

float TelemetryValue(const parameter::ParameterContainer& parameters, can::Id id)
{
   // Contains comes first because the result of Find is dereferenced at once.
   return parameters.Contains(id) ? parameters.Find(id)->GetValueSystem(0) : parameter::NotConnected;
}

namespace {

QPointer<core::CloudClient> g_cloudLink;

} // namespace

core::CloudClient* GetCloudLink()
{
   return g_cloudLink.data();
}

void InstallCloudLink(core::TarvoApplication& application)
{
   // The limit itself is excluded: serial 1000 returns here and leaves GetCloudLink null, 1001
   // gets a link.
   if (application.GetModelData().GetSerial() <= CloudMinimumSerial) {
      return;
   }
   // Both live as long as the application.
   static ModelCloudHost host(application);
   auto* client = new core::CloudClient(
      host, core::CloudSettings::Load(application.GetPaths().Get(core::Path::Writable)), false, &application);
   g_cloudLink = client;
   // Gone before the model whose logger its event worker reads.
   QObject::connect(&application, &QCoreApplication::aboutToQuit, [client] { delete client; });
   // The listener can outlive the client, which goes at quit, so it holds a guarded pointer and
   // then does nothing. A link already connected is left alone.
   application.SetNetworkListener([client = QPointer<core::CloudClient>(client)] {
      if (client && !client->IsConnected()) {
         client->Connect();
      }
   });
}

} // namespace program
