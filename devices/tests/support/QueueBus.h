#pragma once

// A bus fed by the test: what is put is read back, what is written and the
// speeds asked for are kept.

#include "devices/serial/AbstractBus.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace testbus {

class QueueBus : public serial::AbstractBus
{
public:
   bool Open() override { return true; }
   void Close() override {}
   int GetDescriptor() const noexcept override { return 3; }
   int Write(std::span<const std::uint8_t> bytes) override
   {
      written.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      return static_cast<int>(bytes.size());
   }
   int Read(std::span<std::uint8_t> buffer) override
   {
      std::size_t n = 0;
      while (n < buffer.size() && !input.empty()) {
         buffer[n++] = static_cast<std::uint8_t>(input.front());
         input.pop_front();
      }
      return static_cast<int>(n);
   }
   // Every speed is kept; the refused one (as a UART that cannot take it)
   // returns false.
   bool SetSpeed(std::uint32_t bps) override
   {
      speeds.push_back(bps);
      return bps != refusedSpeed;
   }
   const std::string& GetName() const noexcept override { return name; }
   void Put(const std::string& text) { input.insert(input.end(), text.begin(), text.end()); }

   std::deque<char> input;
   std::string written;
   std::vector<std::uint32_t> speeds;
   std::uint32_t refusedSpeed = 28800;
   std::string name = "queue";
};

} // namespace testbus
