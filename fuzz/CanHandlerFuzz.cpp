// Every frame the display receives goes through tarvo::CANHandler::Process:
// the filter, the service transfers (pull, push, execute, broadcast, sync),
// the old node services, values into the live store, the autopilot status,
// traffic and console receivers. The input is a script of frames, update
// passes, clock steps, requests this display starts and the application
// taking what was collected (see support/CanScript.h). Nothing runs on other
// threads, and the clock is frozen, so every input replays the same.

#include "fuzz/support/Check.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"
#include "fuzz/support/CanScript.h"
#include "fuzz/support/CanUnit.h"
#include "fuzz/support/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

namespace script = fuzz::canscript;
namespace service = can::service;

// Builds a frame field by field from the script instead of taking a raw identifier, so the input
// can steer id, kind and addressing separately.
can::Message ReadFrame(fuzz::Input& in, std::uint8_t ownNode)
{
   can::Message m;
   const std::uint8_t flags = in.U8();
   // The low four bits allow lengths up to 15, more than the 8 data bytes. The extended flag is
   // set unless the top bit is on: 0x08 gives an extended frame, 0x88 one without the flag.
   m.lengthFlags = static_cast<std::uint16_t>(((flags & 0x80u) != 0 ? 0u : can::Message::ExtendedFlag)
                                              | (flags & 0x0Fu));
   const std::uint16_t idWord = in.U16();
   // Bits 0 to 10 hold the id, 11 and 12 the kind, 15 the flag bit below: 0x9805 gives id 5, kind
   // 3 and the flag.
   const auto id = static_cast<can::Id>(idWord & 0x7FFu);
   const auto kind = static_cast<can::FrameKind>((idWord >> 11) & 3u);
   const std::uint8_t source = in.U8();
   std::uint8_t destination = 0;
   // Naming this display's node outright spares the input from hitting it by chance. Choices
   // without a case keep destination 0.
   switch (in.U8() % 4) {
   case script::ToThisDisplay: destination = ownNode; break;
   case script::ToOther: destination = in.U8(); break;
   default: break;
   }
   m.identifier = can::MakeIdentifier(id, source, destination, kind);
   if ((idWord & 0x8000u) != 0) {
      m.identifier |= 0x80000000u; // the socket layer's flag bit, ignored by readers
   }
   const auto data = in.Bytes(8);
   std::copy(data.begin(), data.end(), m.data.begin());
   return m;
}

// Reads the request, node and dii before choosing, so each request starts with the same four bytes
// even where a case ignores some. The top bit of the first byte doubles as an option: 3 and 133
// both choose the broadcast, but only 133 copies it to this display.
void StartRequest(tarvo::CANHandler& handler, fuzz::CanUnit& unit, fuzz::Input& in)
{
   const std::uint8_t what = in.U8();
   const std::uint8_t node = in.U8();
   const std::uint16_t dii = in.U16();
   auto& services = handler.GetServiceHandler();
   auto& old = services.GetOldServices();
   switch (what % 10) {
   case 0:
      handler.GetPullRequest().Start(node, service::pull::Dii::FromRaw(dii),
                                     [](service::pull::Dii, std::span<const std::uint8_t> bytes) {
                                        // Touches each byte handed over, so a memory checker
                                        // notices a span that is no longer valid; volatile keeps
                                        // the loop from being optimised away.
                                        volatile std::uint8_t sum = 0;
                                        for (std::uint8_t b : bytes) {
                                           sum = static_cast<std::uint8_t>(sum + b);
                                        }
                                     });
      break;
   case 1: handler.GetPushRequest().Start(node, service::push::Dii::FromRaw(dii), in.Bytes(in.U16() % 3000)); break;
   case 2:
      services.ExecuteNoReply(node, service::execute::Dii::FromRaw(dii), can::Register::FromU32(in.U32()), in.U32());
      break;
   case 3:
      services.Broadcast(service::broadcast::Dii::FromRaw(dii), in.Bytes(in.U16() % 3000),
                         (what & 0x80u) != 0 ? can::CopySelf::Yes : can::CopySelf::No);
      break;
   case 4: old.StartDownloadService(node, in.U8(), in.U32(), in.U8()); break;
   case 5: old.StartUploadService(node, in.U8(), in.U32()); break;
   case 6: old.ProgramFlash(node); break;
   case 7:
      old.RequestModuleInformation(node, in.U8(), in.U32());
      old.ConfigureModule(node, in.U8(), can::oldservice::DataType::Float, can::Register::FromU32(in.U32()), in.U8());
      break;
   case 8:
      handler.RequestNavigationTakeOver();
      services.PostSignOfLife();
      break;
   default: {
      std::uint8_t bytes[80];
      // At most 80 bytes are asked for, which fits the array and the 8-bit size passed on.
      const auto b = in.Bytes(sizeof bytes);
      std::copy(b.begin(), b.end(), bytes);
      old.Broadcast(in.U8(), bytes, static_cast<std::uint8_t>(b.size()));
      old.SetAnswerBootloadErrors((what & 0x80u) != 0);
      break;
   }
   }
   (void)unit;
}

void TakeCollected(tarvo::CANHandler& handler, can::DirectNOD& nod, fuzz::Input& in)
{
   for (const auto& push : handler.TakePushes()) {
      FUZZ_CHECK(push.data.size() <= service::MaxTransferBytes);
   }
   for (const auto& broadcast : handler.TakeBroadcasts()) {
      FUZZ_CHECK(broadcast.data.size() <= service::MaxTransferBytes);
   }
   (void)handler.TakeCommands();
   (void)handler.GetAutopilotStatus();
   const std::uint8_t node = in.U8();
   const std::string text = handler.GetConsoleReceiver().Take(node);
   FUZZ_CHECK(text.size() <= can::ConsoleReceiver::MaxText + 1);
   can::TrafficReceiver::Items items;
   handler.GetTrafficReceiver().SwapItems(items);
   // Items and their nodes are kept in parallel lists, so a difference in size would leave an item
   // without its node or the reverse.
   FUZZ_CHECK(items.statics.size() == items.staticNodes.size() && items.dynamics.size() == items.dynamicNodes.size());
   (void)handler.GetTrafficReceiver().TakeAlert();
   (void)handler.GetTrafficReceiver().GetStatus();
   (void)nod.Get(static_cast<can::ValueKey>(in.U16()));
   // Follows the lookup of an arbitrary key, so a lookup that used up slots would show here too.
   FUZZ_CHECK(nod.GetUsedCount() <= can::DirectNOD::SlotCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   // Both clocks are set up before the handler and, being destroyed in reverse order, outlast it.
   // The store and the unit precede it for the same reason, as it is built on them.
   common::system::ScopedTimeBackend time(std::make_unique<fuzz::FixedTime>());
   common::FakeMonotonicClock clock(5000000);
   can::DirectNOD nod;
   fuzz::CanUnit unit;
   tarvo::CANHandler handler(&unit, nod, 4242);
   handler.SetNavigationSource([] { return 0x1234u; }, [] { return std::vector<std::uint8_t>(40, 7); });

   fuzz::Input in(data, size);
   // Each round takes at least the op byte, so the loop ends with the input.
   while (!in.Empty()) {
      const std::uint8_t op = in.U8();
      switch (op % 8) {
      case script::Update:
         // The limit is read anew before each pass: bytes 2 and 0 give one pass and are both used
         // up. There is at least one pass and at most four.
         for (unsigned i = 0; i <= (in.U8() & 3u); ++i) {
            handler.UpdatePass();
         }
         break;
      case script::Advance:
         clock.Advance(in.U16());
         // Lets the handler see the new time before the next operation.
         handler.UpdatePass();
         break;
      case script::Start: StartRequest(handler, unit, in); break;
      case script::Take: TakeCollected(handler, nod, in); break;
      default: handler.Process(ReadFrame(in, unit.GetNodeId())); break;
      }
   }
   // What is still running ends through its time-outs.
   clock.Advance(10000);
   handler.UpdatePass();
   // Runs at the same clock time, giving a turn to whatever the first pass left or started.
   handler.UpdatePass();
   return 0;
}
