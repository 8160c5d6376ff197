#pragma once

// The display as a node for the CAN handler target and its corpus: frames
// always leave (into an outbox when one is given), and it takes part in every
// old node service (the display itself refuses most of them), so the
// responders' state machines are reached.

#include "app/TarvoUnitCAN.h"
#include "can/Message.h"

#include <cstdint>
#include <ctime>
#include <vector>

#include "foundation/time/SystemTime.h"

namespace fuzz {

class CanUnit : public TarvoUnitCAN
{
public:
   explicit CanUnit(std::vector<can::Message>* outbox = nullptr) : m_outbox(outbox) {}

   bool PostMessage(const can::Message& message) const override
   {
      if (m_outbox != nullptr) {
         m_outbox->push_back(message);
      }
      return true;
   }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   bool GetDownloadData(std::uint32_t, std::uint8_t index, can::oldservice::DataType& type,
                        can::Register& value) const override
   {
      type = can::oldservice::DataType::Long;
      value = can::Register::FromU32(index * 3u);
      return true;
   }
   bool AcceptDownload(std::uint32_t, std::uint8_t) const override { return true; }
   int StoreDownloadMessage(std::uint32_t, const can::Message&) override { return 1; }
   std::uint8_t ProgramFlash() override { return 1; }
   bool StoreUploadMessage(const can::Message&) override { return true; }
   bool AcceptUpload(std::uint32_t, std::uint8_t) const override { return true; }
   bool GetUploadData(std::uint32_t, std::uint8_t index, can::oldservice::DataType& type, can::Register& value) override
   {
      type = can::oldservice::DataType::Long;
      value = can::Register::FromU32(index);
      return true;
   }
   bool GetModuleInfoData(std::uint8_t, std::uint32_t info, can::oldservice::DataType& type,
                          can::Register& value) const override
   {
      type = can::oldservice::DataType::ULong;
      value = can::Register::FromU32(info);
      return true;
   }
   int ConfigureModule(const can::Message&) override { return 1; }

private:
   std::vector<can::Message>* m_outbox;
};

// The system clock at a fixed moment (2025-06-01): the handler stores the UTC
// time when it is made.
class FixedTime : public common::system::AbstractTimeBackend
{
public:
   std::int64_t GetSystemSeconds() override { return 1748781015; }
   bool SetSystemSeconds(std::int64_t) override { return false; }
   bool ReadRtc(std::tm&) override { return false; }
   bool WriteRtc(const std::tm&) override { return false; }
};

} // namespace fuzz
