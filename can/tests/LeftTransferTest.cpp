// Downloads and uploads the pilot leaves (the wait's poll throws) on the old
// node services: the transfer is given up, so the next one starts at once,
// and no frame of the one left reaches a buffer the next one uses, on
// whatever thread it arrives. Also built as a ThreadSanitizer program.
#include "can/Message.h"
#include "can/handler/CANHandler.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/oldservice/NodeServiceFrame.h"
#include "can/service/ObsoleteSender.h"
#include "can/unit/UnitInfoBase.h"
#include "can/unit/UnitInfoBaseContainer.h"
#include "foundation/parallel/Wait.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lefttransfertest {

namespace {

using can::Message;
using can::Register;
using can::oldservice::DataType;
using can::oldservice::ServiceCode;

constexpr std::uint8_t DisplayNode = 200;
constexpr std::uint8_t UnitNode = 230;

// The display's node: what it sends is recorded; download values come from
// and upload values go to the unit list, as the application's node does.
class Node final : public can::oldservice::AbstractUnit
{
public:
   Node() : AbstractUnit(DisplayNode) {}

   bool PostMessage(const Message& m) const override
   {
      std::lock_guard lock(m_mutex);
      m_sent.push_back(m);
      return true;
   }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   bool GetDownloadData(std::uint32_t, std::uint8_t index, DataType& type, Register& value) const override
   {
      return list->GetDownloadData(oldServices->GetDownloadNode(), index, type, value);
   }
   bool StoreUploadMessage(const Message& m) override { return list->StoreUploadMessage(m); }

   // The node-service requests of a service sent so far (id 128).
   std::vector<Message> Requests(ServiceCode code) const
   {
      std::lock_guard lock(m_mutex);
      std::vector<Message> requests;
      for (const Message& m : m_sent) {
         if (m.GetId() == can::Id::ServiceRequest && m.GetServiceCode() == static_cast<std::uint8_t>(code)
             && m.GetDataType() == DataType::MemId) {
            requests.push_back(m);
         }
      }
      return requests;
   }
   // The data frames of downloads sent so far.
   std::vector<Message> DownloadData() const
   {
      std::lock_guard lock(m_mutex);
      std::vector<Message> data;
      for (const Message& m : m_sent) {
         if (m.GetId() == can::Id::ServiceRequest
             && m.GetServiceCode() == static_cast<std::uint8_t>(ServiceCode::DataDownload)
             && m.GetDataType() != DataType::MemId) {
            data.push_back(m);
         }
      }
      return data;
   }

   can::UnitInfoBaseContainer* list = nullptr;
   can::oldservice::OldServices* oldServices = nullptr;

private:
   mutable std::mutex m_mutex;
   mutable std::vector<Message> m_sent;
};

class Handler final : public can::CANHandler<std::mutex, can::service::ObsoleteSender>
{
public:
   Handler(Node* node, common::Wait& wait)
      : CANHandler(can::service::ObsoleteSender(node), nullptr, 10, 1000, wait, {}, {})
   {
   }
   void ProcessStatus(const Message&) override {}
   void ProcessSpecial(const Message&) override {}
};

// The display's side without a bus and without its update thread: the test
// plays the unit, handing its answers to the handler as a receive thread
// does, and runs the update passes itself, so nothing times out by itself.
class LeftTransferTest : public ::testing::Test
{
protected:
   LeftTransferTest()
   {
      node.list = &list;
      node.oldServices = &handler.GetServiceHandler().GetOldServices();
      list.SetOldServices(node.oldServices);
      can::UnitInfoBase::Connect(handler);
      list.ProcessSignOfLife(can::MakeSignOfLife(UnitNode, 2, 20001));
      list.OnTick();
      unit = list.Find(UnitNode);
   }
   ~LeftTransferTest() override { can::UnitInfoBase::Disconnect(); }

   void Answer(DataType type, ServiceCode code, std::uint8_t messageCode, Register value)
   {
      handler.Process(can::oldservice::MakeResponse(UnitNode, DisplayNode, type, code, messageCode, value));
   }
   void Confirm(ServiceCode code, std::uint8_t count) { Answer(DataType::Long, code, count, Register::FromI32(1)); }
   static std::uint32_t Crc(const std::vector<std::uint32_t>& values)
   {
      can::oldservice::RunningCrc crc;
      for (const std::uint32_t v : values) {
         crc.Add(Register::FromU32(v));
      }
      return crc.Get();
   }

   // What each poll of a blocking transfer does.
   std::function<void()> onPoll;
   common::WaitFunction polls{[this] {
      if (onPoll) {
         onPoll();
      }
   }};
   Node node;
   Handler handler{&node, polls};
   can::UnitInfoBaseContainer list;
   can::UnitInfoBase* unit = nullptr;
};

// Left while the unit had not yet confirmed it: the next download goes out
// at once (not refused as still active until the first one's time-out) and
// carries its own values.
TEST_F(LeftTransferTest, ALeftDownloadDoesNotRefuseTheNext)
{
   ASSERT_NE(unit, nullptr);
   onPoll = [] { throw common::WaitLeft(); };
   const std::uint32_t left[] = {1, 2, 3};
   EXPECT_THROW(unit->Download(60, left, 3, 0), common::WaitLeft);
   ASSERT_EQ(node.Requests(ServiceCode::DataDownload).size(), 1u);
   EXPECT_TRUE(unit->GetDownloadBuffer().empty());

   const std::vector<std::uint32_t> next = {7, 8};
   bool confirmed = false;
   bool checked = false;
   onPoll = [&] {
      if (!confirmed && node.Requests(ServiceCode::DataDownload).size() == 2) {
         confirmed = true;
         Confirm(ServiceCode::DataDownload, 2);
      }
      handler.UpdatePass();
      if (!checked && node.DownloadData().size() == next.size()) {
         checked = true;
         Answer(DataType::Chksum, ServiceCode::DataDownload, 2, Register::FromU32(Crc(next)));
      }
   };
   EXPECT_TRUE(unit->Download(61, next.data(), 2, 0)) << "the download left refused the next";
   const std::vector<Message> requests = node.Requests(ServiceCode::DataDownload);
   ASSERT_EQ(requests.size(), 2u);
   EXPECT_EQ(requests[1].GetRegister().u32, 61u);
   const std::vector<Message> data = node.DownloadData();
   ASSERT_EQ(data.size(), 2u);
   EXPECT_EQ(data[0].GetRegister().u32, 7u);
   EXPECT_EQ(data[1].GetRegister().u32, 8u);
}

// Left after the first value came in; the unit's second value arrives on
// the receive thread after that. It is stored nowhere (under
// ThreadSanitizer: nothing writes the buffer the next upload fills), and
// the next upload starts at once and reads its own values whole.
TEST_F(LeftTransferTest, ALeftUploadStoresNoLateFrameAndTheNextStartsAtOnce)
{
   ASSERT_NE(unit, nullptr);
   bool answered = false;
   onPoll = [&] {
      if (answered) {
         throw common::WaitLeft();
      }
      if (node.Requests(ServiceCode::DataUpload).size() == 1) {
         answered = true;
         Confirm(ServiceCode::DataUpload, 3);
         Answer(DataType::ULong, ServiceCode::DataUpload, 1, Register::FromU32(0x11));
      }
   };
   std::uint32_t out[3] = {};
   EXPECT_THROW(unit->Upload(39, out, 3), common::WaitLeft);
   EXPECT_TRUE(unit->GetUploadBuffer().empty());

   // The late value, on a thread of its own; the test learns that it was
   // handled without synchronising with that thread, as the next upload
   // would not.
   std::atomic<bool> handled{false};
   std::thread receive([&] {
      Answer(DataType::ULong, ServiceCode::DataUpload, 2, Register::FromU32(0x22));
      handled.store(true, std::memory_order_relaxed);
   });
   const std::uint32_t start = common::GetTime();
   while (!handled.load(std::memory_order_relaxed) && common::MsSince(start, common::GetTime()) < 10000) {
      std::this_thread::yield();
   }
   const std::vector<std::uint32_t> values = {0xA1, 0xA2, 0xA3};
   bool sent = false;
   onPoll = [&] {
      if (!sent && node.Requests(ServiceCode::DataUpload).size() == 2) {
         sent = true;
         Confirm(ServiceCode::DataUpload, 3);
         for (std::uint8_t i = 0; i < values.size(); ++i) {
            Answer(DataType::ULong, ServiceCode::DataUpload, static_cast<std::uint8_t>(i + 1),
                   Register::FromU32(values[i]));
         }
         Answer(DataType::Chksum, ServiceCode::DataUpload, 3, Register::FromU32(Crc(values)));
      }
   };
   const bool read = unit->Upload(39, out, 3);
   receive.join();
   EXPECT_TRUE(handled.load());
   EXPECT_TRUE(read) << "the upload left kept the requester busy";
   EXPECT_EQ(std::vector<std::uint32_t>(out, out + 3), values);
   EXPECT_EQ(node.Requests(ServiceCode::DataUpload).size(), 2u);
}

} // namespace

} // namespace lefttransfertest
