#pragma once

// What the device tests drive a driver with: a bus in memory and a sender
// that records what would go on the bus.

#include "devices/model/AbstractSender.h"
#include "devices/radio/Frequency.h"
#include "devices/serial/AbstractBus.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace devicerig {

using Bytes = std::vector<std::uint8_t>;

// A frequency with its station name.
inline vazu::radio::Frequency Named(float mhz, std::string_view name = {})
{
   vazu::radio::Frequency f;
   f.mhz = mhz;
   f.SetName(name);
   return f;
}

// A bus the test feeds and whose writes it reads back, one write a frame.
class ByteBus : public serial::AbstractBus
{
public:
   bool Open() override { return true; }
   void Close() override {}
   int GetDescriptor() const noexcept override { return 3; }
   int Write(std::span<const std::uint8_t> bytes) override
   {
      writes.emplace_back(bytes.begin(), bytes.end());
      return refuseWrites ? 0 : static_cast<int>(bytes.size());
   }
   int Read(std::span<std::uint8_t> buffer) override
   {
      std::size_t n = 0;
      while (n < buffer.size() && !input.empty()) {
         buffer[n++] = input.front();
         input.pop_front();
      }
      return static_cast<int>(n);
   }
   bool SetSpeed(std::uint32_t) override { return true; }
   const std::string& GetName() const noexcept override { return name; }

   void Put(const Bytes& bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
   void Put(std::string_view text) { input.insert(input.end(), text.begin(), text.end()); }
   // Every write since the last call, as bytes or as one text.
   std::vector<Bytes> Take()
   {
      std::vector<Bytes> out;
      out.swap(writes);
      return out;
   }
   std::string TakeText()
   {
      std::string text;
      for (const Bytes& w : Take()) {
         text.append(w.begin(), w.end());
      }
      return text;
   }

   std::deque<std::uint8_t> input;
   std::vector<Bytes> writes; // tried, also when refused
   bool refuseWrites = false; // a port that takes nothing
   std::string name = "memory";
};

// Records every call of the CAN sender.
class RecordingSender : public vazu::AbstractSender
{
public:
   struct Value
   {
      can::Id id;
      float value;
      can::CopySelf copySelf;
   };
   struct Broadcasted
   {
      std::uint16_t dii;
      Bytes bytes;
   };
   struct Executed
   {
      std::uint8_t node;
      std::uint16_t dii;
      std::uint32_t argument;
      std::uint32_t parameter;
   };

   bool SendU64(can::Id, std::uint64_t, can::CopySelf) override { return true; }
   bool SendFloat(can::Id id, float value, can::CopySelf copySelf) override
   {
      values.push_back({id, value, copySelf});
      return true;
   }
   bool Broadcast(can::service::DataIdIndex<can::service::broadcast::DId> dii, std::span<const std::uint8_t> data,
                  can::CopySelf) override
   {
      broadcasts.push_back({dii.GetRaw(), Bytes(data.begin(), data.end())});
      return true;
   }
   bool ExecuteNoReply(std::uint8_t node, can::service::DataIdIndex<can::service::execute::DId> dii,
                       can::Register argument, std::uint32_t parameter) override
   {
      executes.push_back({node, dii.GetRaw(), argument.AsU32(), parameter});
      return true;
   }

   std::vector<Value> values;
   std::vector<Broadcasted> broadcasts;
   std::vector<Executed> executes;
};

} // namespace devicerig
