#pragma once

// Traffic as a display's receivers put it on the bus and its CAN handler
// hands it to the traffic picture: records with short ids from a short-id
// table, sent as the frames 1801 and 1802 of a node into a
// can::TrafficReceiver.

#include "can/Message.h"
#include "can/receiver/TrafficReceiver.h"
#include "devices/model/traffic/AssignShortId.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdint>
#include <cstdio>

namespace trafficfeed {

// A frame as the display's sender puts a record on the bus.
inline can::Message TrafficFrame(can::Id id, std::uint8_t node, const can::TrafficRecord& record)
{
   return record.ToMessage(id, node);
}

// A traffic device's status (frame 1800) with its 16-bit status word in
// the first two bytes of the record.
inline can::Message TrafficStatusFrame(std::uint16_t word, std::uint8_t node)
{
   can::TrafficRecord record;
   record.bytes[0] = static_cast<std::uint8_t>(word);
   record.bytes[1] = static_cast<std::uint8_t>(word >> 8);
   return TrafficFrame(can::Id::TrafficDeviceStatus, node, record);
}

// A target east and north of the own aircraft and dz above it, its call sign
// the hexadecimal address.
inline vazu::traffic::ItemKey TrafficTarget(std::uint32_t address, float east, float north, float dz,
                                            std::uint8_t alarm = 0)
{
   vazu::traffic::ItemKey key;
   key.address = address;
   key.time = common::GetTime();
   key.dynamic.SetEast(east);
   key.dynamic.SetNorth(north);
   key.dynamic.SetDZ(dz);
   key.dynamic.SetAlarmLevel(alarm);
   char callSign[16];
   std::snprintf(callSign, sizeof callSign, "%06X", address);
   key.stat.SetCallSign(callSign);
   return key;
}

// One display's receivers: a short-id table and what it sends, as the
// FLARM receiver sends it.
struct TrafficSource
{
   can::TrafficReceiver& receiver;
   std::uint8_t node;
   vazu::traffic::AssignShortId& ids;

   int Send(vazu::traffic::ItemKey key)
   {
      const int send = ids.Process(key);
      if ((send & vazu::traffic::AssignShortId::Static) != 0) {
         receiver.UpdateStatic(TrafficFrame(can::Id::TrafficItemStatic, node, key.stat));
      }
      if ((send & vazu::traffic::AssignShortId::Dynamic) != 0) {
         receiver.UpdateDynamic(TrafficFrame(can::Id::TrafficItemDynamic, node, key.dynamic));
      }
      return send;
   }
};

} // namespace trafficfeed
