/*
 * Checks that the frames lost by a display's handler and by its bus port are added up in one pair
 * of counts, and that the status text made from them is empty while both are zero.
 */
#include "app/CanLosses.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/port/LocalBus.h"

#include <gtest/gtest.h>

namespace {

TEST(CanLossesTest, StatusLineKeepsItsFormUntilAFrameIsLost)
{
   EXPECT_EQ(tarvo::FormatCanLosses({}), "");
   EXPECT_EQ(tarvo::FormatCanLosses({3, 0}), " | dropped 3, failed 0");
   EXPECT_EQ(tarvo::FormatCanLosses({0, 2}), " | dropped 0, failed 2");
}

TEST(CanLossesTest, CollectsTheHandlerAndThePort)
{
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler(&unit, nod, 4242);
   auto bus = can::LocalBus::Create();
   can::LocalBusPort sender(bus, nullptr);
   can::LocalBusPort port(bus, nullptr); // never drained

   EXPECT_EQ(tarvo::CollectCanLosses(handler, &port, &unit.GetUnitList()).dropped, 0u);
   // Nothing empties the port's queue, so two of these QueueCapacity + 2 frames find no room. With
   // the 11-bit frame given to the handler below, dropped becomes 2 + 1 = 3.
   for (std::size_t i = 0; i < can::LocalBusPort::QueueCapacity + 2; ++i) {
      sender.Send(can::MakeFloatMessage(can::Id::EngineRPM, 230, 1.0f));
   }
   can::Message standard = can::MakeFloatMessage(can::Id::EngineRPM, 230, 1.0f);
   standard.lengthFlags = 8; // an 11-bit frame
   handler.Process(standard);

   const tarvo::CanLosses l = tarvo::CollectCanLosses(handler, &port, &unit.GetUnitList());
   EXPECT_EQ(l.dropped, 3u);
   EXPECT_EQ(l.failed, 0u);
}

} // namespace
