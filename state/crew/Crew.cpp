/*
 * Keeps the names in the two seats distinct and turns a crew into stored bytes and back. The
 * constructor and both setters compare the seats after each assignment and clear the one that was
 * not just given, so no caller has to check. The known members are a separate list: adding or
 * deleting one leaves the seats alone. MakeBLOB builds a FlatBuffer and packs it; MakeCrew
 * unpacks, verifies and only then reads, ending in the same constructor, so stored seats obey the
 * same rule.
 */
#include "state/crew/Crew.h"

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vazu::crew {

// The pilot wins a clash here. The member list is taken as given; the search for an equal name is
// in Add.
Crew::Crew(std::string_view pilot, std::string_view copilot, std::vector<CrewMember>&& members, bool copilotInUse)
   : m_pilot(pilot), m_copilot(copilot), m_members(std::move(members)), m_copilotInUse(copilotInUse)
{
   if (!m_pilot.empty() && m_pilot == m_copilot) {
      m_copilot.clear();
   }
}

// The seat being set wins: with pilot "Ann" and copilot "Bob", setting the pilot to "Bob" leaves
// the copilot empty. Two empty names also compare equal, but clearing an empty string changes
// nothing.
void Crew::SetPilot(std::string&& name)
{
   m_pilot = std::move(name);
   if (m_copilot == m_pilot) {
      m_copilot.clear();
   }
}

void Crew::SetCopilot(std::string&& name)
{
   m_copilot = std::move(name);
   if (m_pilot == m_copilot) {
      m_pilot.clear();
   }
}

bool Crew::Add(CrewMember&& member)
{
   // The lambda refers to the argument itself, so the search has to finish before the push_back
   // below moves the name out.
   const auto same = [&](const CrewMember& m) { return m.name == member.name; };
   if (std::any_of(m_members.begin(), m_members.end(), same)) {
      return false;
   }
   m_members.push_back(std::move(member));
   return true;
}

bool Crew::Delete(const std::string& name)
{
   const auto removed = std::erase_if(m_members, [&](const CrewMember& m) { return m.name == name; });
   return removed != 0;
}

namespace fbs {

// The string is created before the table starts, because FlatBuffers does not allow a string to be
// built inside an open table.
flatbuffers::Offset<PilotFB> ProducePilotFB(flatbuffers::FlatBufferBuilder& builder, const CrewMember& member)
{
   const auto name = builder.CreateString(member.name);
   return CreatePilotFB(builder, name);
}

std::vector<std::uint8_t> MakeBLOB(const Crew& crew)
{
   flatbuffers::FlatBufferBuilder builder;
   std::vector<flatbuffers::Offset<PilotFB>> members;
   members.reserve(crew.GetMembers().size());
   for (const CrewMember& m : crew.GetMembers()) {
      members.push_back(ProducePilotFB(builder, m));
   }
   // The member vector and both strings must be complete before CrewFBBuilder opens the root
   // table; the table then stores just their offsets.
   const auto memberVector = builder.CreateVector(members);
   const auto copilot = builder.CreateString(crew.GetCopilot());
   const auto pilot = builder.CreateString(crew.GetPilot());
   CrewFBBuilder root(builder);
   root.add_members(memberVector);
   root.add_copilot(copilot);
   root.add_pilot(pilot);
   // A field left out reads back as the schema's default, so false is expressed by absence.
   if (crew.IsCopilotInUse()) {
      root.add_copilot_in_use(true);
   }
   builder.Finish(root.Finish());
   try {
      return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros,
                              {builder.GetBufferPointer(), builder.GetSize()});
   } catch (const std::exception& e) {
      TARVO_WARN(state, "Crew: cannot store {} members: {}", crew.GetMembers().size(), e.what());
      // An empty result is what MakeCrew takes as "none stored", so a crew that could not be
      // packed reads back as the default one.
      return {};
   }
}

Crew MakeCrew(std::span<const std::uint8_t> blob)
{
   if (blob.empty()) {
      return {};
   }
   common::UnpackedBLOB unpacked;
   try {
      unpacked = common::UnpackBLOB(blob);
   } catch (const std::exception& e) {
      TARVO_WARN(state, "Crew: stored crew not read: {}", e.what());
      return {};
   }
   if (unpacked.format != common::BLOBFormat::FlatBuffers) {
      return {};
   }
   const auto payload = unpacked.Payload();
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   // The unpacking result is tested first, so the verifier does not run over a payload that failed
   // to unpack. Nothing may be read through the root before both tests pass.
   if (!unpacked.ok || !VerifyCrewFBBuffer(verifier)) {
      TARVO_WARN(state, "Crew: stored crew is damaged; starting without a crew.");
      return {};
   }
   const CrewFB* root = GetCrewFB(payload.data());
   // Absent strings become empty names. The views point into the payload; the Crew constructor
   // copies them into its own strings while the payload still exists.
   const auto text = [](const flatbuffers::String* s) { return s != nullptr ? s->string_view() : std::string_view{}; };
   std::vector<CrewMember> members;
   if (root->members() != nullptr) {
      members.reserve(root->members()->size());
      for (const PilotFB* m : *root->members()) {
         // A member without a name (never written) is no member.
         if (m != nullptr && m->name() != nullptr && m->name()->size() != 0) {
            members.push_back({std::string(m->name()->string_view())});
         }
      }
   }
   return Crew(text(root->pilot()), text(root->copilot()), std::move(members), root->copilot_in_use());
}

} // namespace fbs

} // namespace vazu::crew
