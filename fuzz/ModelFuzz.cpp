// What the aircraft-state model does with data from other units: transfers
// the CAN handler collected (broadcasts: constellations, FLARM zones and
// errors, navigation state; pushes: the stick-grip option block) and the
// values in the live store that its updates decode (engine status words and
// the engine type in them, position, air data, fuel).
//
// Input: records of an operation byte and its fields:
//   op bits 0-1: 0 broadcast, 1 push: source node, data id and index (16
//                bits, 11 used), a 16-bit length and the bytes;
//                2 value: 16-bit store key (id | element << 11), 32-bit value;
//                3 clock: 16-bit milliseconds
//   op bit 2:    the 50 ms update after it; bit 3: the 1 s update after it
#include "can/DirectNOD.h"
#include "fuzz/support/Check.h"
#include "foundation/time/MonotonicClock.h"
#include "fuzz/support/FuzzInput.h"
#include "state/model/ModelVisible.h"
#include "options/Options.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The model with the product's hooks doing nothing.
class FuzzModel : public vazu::ModelVisible
{
public:
   explicit FuzzModel(can::DirectNOD& store)
      : ModelVisible(
         1234, store, [] { return common::StampedValue<vazu::autopilot::Status>(); },
         [](flash::autopilot::Limits&) { return false; }, [](std::string_view) {}, "Traffic/Alert.mp3", 6000,
         "Traffic/New.mp3", 15000)
   {
   }
   const vazu::gnss::AbstractExternalNMEAReceiver* GetExternalNMEAReceiver() const override { return nullptr; }
   option::ModelVisible& GetOptionsBase() const override { return options; }
   void SaveLastKnownCoordinate() override {}
   void HandleNavigationChange(vazu::navigation::Action, unsigned int) override { ++navigationChanges; }
   void ActivateAutopilot(unsigned int, vazu::autopilot::Operation) override {}
   void PlayAudio(std::string_view) override {}
   void OnAckwnoledge(const vazu::message::Message&, vazu::message::Acknowledge, unsigned int) override {}
   void LogMsg(const vazu::message::Message&) override {}
   std::pair<std::string, std::string> GetPilots() const override { return {}; }

   mutable option::ModelVisible options;
   int navigationChanges = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   common::FakeMonotonicClock clock(1000000);
   can::DirectNOD store;
   FuzzModel model(store);
   // The parameters as the product makes them, nothing stored.
   const parameter::ParamStorage storage;
   parameter::ParameterLoaderBase::CreateNODs(model.GetParameters(), storage, model.options.units, store);
   model.ConstructInternalParameters(storage);
   model.AssignDirectParameters();

   fuzz::Input in(data, size);
   while (!in.Empty()) {
      const std::uint8_t op = in.U8();
      switch (op & 3u) {
      case 0:
      case 1: {
         const std::uint8_t node = in.U8();
         const std::uint16_t dii = in.U16();
         // The bytes as the handler hands them over: a vector of their own.
         const std::vector<std::uint8_t> bytes = fuzz::ToVector(in.Chunk());
         if ((op & 1u) != 0) {
            model.ProcessPushReceive(node, vazu::ModelVisible::PushDII::FromRaw(dii), bytes);
         } else {
            model.ProcessBroadcast(node, vazu::ModelVisible::BroadcastDII::FromRaw(dii), bytes);
         }
         break;
      }
      case 2: {
         const auto key = static_cast<can::ValueKey>(in.U16());
         store.Store(key, can::StampedRegister(can::Register::FromU32(in.U32()), clock.Now()));
         break;
      }
      default: clock.Advance(in.U16()); break;
      }
      if ((op & 4u) != 0) {
         model.Update50ms();
      }
      if ((op & 8u) != 0) {
         model.Update1s();
      }
   }
   for (unsigned i = 0; i < nmea::GNSSCount; ++i) {
      const nmea::ConstellationData c = model.GetConstellations().Get(static_cast<nmea::IdGNSS>(i)).constellation;
      FUZZ_CHECK(c.count <= c.satellites.size());
   }
   FUZZ_CHECK(model.GetTraffic().GetZones().GetVectorCopy().size() <= vazu::traffic::Zones::MaxZones);
   FUZZ_CHECK(model.GetTraffic().GetErrors().GetCount() <= vazu::traffic::ErrorContainer::MaxErrors);
   option::Fiko fiko;
   FUZZ_CHECK(fiko.Unpack(model.options.fiko.Pack()) && fiko.GetItems() == model.options.fiko.GetItems());
   return 0;
}
