#pragma once

// A serial bus that hands out the fuzz input in pieces whose lengths come
// from the input too, as a port delivers bytes in reads of any size.

#include "devices/serial/AbstractBus.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace fuzz {

class MemoryBus : public serial::AbstractBus
{
public:
   MemoryBus(std::span<const std::uint8_t> bytes, std::uint8_t piece) : m_bytes(bytes), m_piece(piece) {}

   bool Open() override { return true; }
   void Close() override {}
   int GetDescriptor() const noexcept override { return 0; }
   int Write(std::span<const std::uint8_t> bytes) override { return static_cast<int>(bytes.size()); }
   int Read(std::span<std::uint8_t> buffer) override
   {
      const std::size_t n = std::min({buffer.size(), m_bytes.size(), std::size_t{m_piece} + 1});
      if (n != 0) {
         std::memcpy(buffer.data(), m_bytes.data(), n);
      }
      m_bytes = m_bytes.subspan(n);
      return static_cast<int>(n);
   }
   bool SetSpeed(std::uint32_t) override { return true; }
   const std::string& GetName() const noexcept override { return m_name; }

   bool Drained() const noexcept { return m_bytes.empty(); }

private:
   std::span<const std::uint8_t> m_bytes;
   std::uint8_t m_piece;
   std::string m_name = "fuzz";
};

// The input as a device's bus: a piece-length byte, then the bytes.
struct BusInput
{
   std::span<const std::uint8_t> bytes;
   std::unique_ptr<MemoryBus> bus;
   const MemoryBus* reader = nullptr;

   BusInput(const std::uint8_t* data, std::size_t size)
   {
      const std::size_t n = data == nullptr ? 0 : size;
      const std::uint8_t piece = n > 0 ? data[0] : 0;
      bytes = n > 0 ? std::span<const std::uint8_t>(data + 1, n - 1) : std::span<const std::uint8_t>();
      bus = std::make_unique<MemoryBus>(bytes, piece);
      reader = bus.get();
   }
   // Runs the device (which took the bus) until every byte was handed out.
   template <typename Device>
   void Drain(Device& device) const
   {
      while (!reader->Drained()) {
         device.Process();
      }
   }
};

} // namespace fuzz
