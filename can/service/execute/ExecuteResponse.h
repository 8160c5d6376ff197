#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/execute/ExecuteRequest.h"
#include "can/service/pull/TransferFrame.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace can::service::execute {

// Carries out a command another node sent to this one (receive thread,
// handler mutex held). Returns the reply, or nothing for no reply.
using CommandCallback = std::function<std::optional<Reply>(bool replyWanted, std::uint8_t source, Dii dii,
                                                           Register argument, std::uint32_t parameter)>;

// Answers commands (id 38) addressed to this node; the reply, when one is
// wanted and the callback gives one, goes to all nodes on id 39 as a data
// frame. Stateless: each command is handled when it arrives.
template <typename Sender>
class ExecuteResponse : public AbstractServiceId<Sender, Id::ExecuteReply>
{
   using Base = AbstractServiceId<Sender, Id::ExecuteReply>;

public:
   ExecuteResponse(const Sender* sender, CommandCallback callback) : Base(sender), m_callback(std::move(callback)) {}

   void Update() override {}

   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::ExecuteRequest) {
         return false;
      }
      if (!m_callback) {
         return true;
      }
      const std::uint32_t word0 = m.GetWord(0);
      const bool replyWanted = (GetCodeBits(word0) & ReplyWantedFlag) != 0;
      const Dii dii = Dii::FromRaw(GetDiiRaw(word0));
      const std::optional<Reply> reply = m_callback(replyWanted, m.GetSource(), dii, m.GetRegister(), GetNumber(word0));
      if (replyWanted && reply) {
         Message frame = MakeMessage(Id::ExecuteReply, this->m_sender->GetNodeId(), 0, FrameKind::Data);
         frame.SetWord(0, MakeWord0(reply->parameter, dii.GetRaw(), ReplyFlags));
         frame.SetWord(1, reply->value.u32);
         this->m_sender->PostMessage(frame);
      }
      return true;
   }

private:
   CommandCallback m_callback;
};

} // namespace can::service::execute
