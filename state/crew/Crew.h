#pragma once

#include <Crew_generated.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vazu::crew {

struct CrewMember
{
   std::string name;

   friend bool operator==(const CrewMember&, const CrewMember&) = default;
};

// The pilot and copilot (or passenger) of the current flight and the known
// crew members they are chosen from. Pilot and copilot are never the same
// non-empty name.
class Crew
{
public:
   // The crew of a display that has none stored: nobody, two seats in use.
   Crew() = default;
   // A copilot equal to the pilot is cleared.
   Crew(std::string_view pilot, std::string_view copilot, std::vector<CrewMember>&& members, bool copilotInUse);

   const std::string& GetPilot() const noexcept { return m_pilot; }
   const std::string& GetCopilot() const noexcept { return m_copilot; }
   const std::vector<CrewMember>& GetMembers() const noexcept { return m_members; }
   // The crew size: false "Pilot only", true "Pilot, copilot".
   bool IsCopilotInUse() const noexcept { return m_copilotInUse; }
   void SetCopilotInUse(bool inUse) noexcept { m_copilotInUse = inUse; }

   // The copilot is cleared when it has the same name.
   void SetPilot(std::string&& name);
   // The pilot is cleared when it has the same name.
   void SetCopilot(std::string&& name);
   // False (nothing changes) when a member of that name exists.
   bool Add(CrewMember&& member);
   // Removes every member of that name; pilot and copilot stay.
   bool Delete(const std::string& name);

   friend bool operator==(const Crew&, const Crew&) = default;

private:
   std::string m_pilot;
   std::string m_copilot;
   std::vector<CrewMember> m_members;
   bool m_copilotInUse = true;
};

namespace fbs {

// The BLOB bytes (format 1, zero-run compression); empty, with a message,
// when the crew is too large for the zero-run coding (64 KiB).
std::vector<std::uint8_t> MakeBLOB(const Crew& crew);
// The crew of a BLOB. No BLOB, another format, a compression or a buffer
// that does not check out give the default crew (with a message for the
// damaged ones): nothing half-read is used.
Crew MakeCrew(std::span<const std::uint8_t> blob);
flatbuffers::Offset<PilotFB> ProducePilotFB(flatbuffers::FlatBufferBuilder& builder, const CrewMember& member);

} // namespace fbs

} // namespace vazu::crew
