/*
 * Manages the list of channels, finds channels by function and carries the list to and from words
 * and files. SetChannelCount and Read can replace the list as a whole, which invalidates pointers
 * got from GetChannel. The counting queries go by function alone, so two channels with the same
 * function both count. In a file the list is a version, a 16-bit count and then the raw words of
 * the channels.
 */
#include "options/rilo/RiloChannel.h"

#include "foundation/file/AbstractFile.h"

#include <fmt/format.h>

#include <algorithm>

namespace rilo {

namespace {
constexpr std::uint16_t ChannelsVersion = 1;
} // namespace

void Channel::Reset() noexcept
{
   words[0] &= 0xFFFFu; // logical type and number stay, function 0
   words[1] = SensorNone;
   SetTimes(100, 200);
   for (int i = 2; i < Words; ++i) {
      words[static_cast<std::size_t>(i)] = 0;
   }
}

Channel* Channels::GetChannel(int n) noexcept
{
   return n < 0 || n >= GetCount() ? nullptr : &m_channels[static_cast<std::size_t>(n)];
}

const Channel* Channels::GetChannel(int n) const noexcept
{
   return n < 0 || n >= GetCount() ? nullptr : &m_channels[static_cast<std::size_t>(n)];
}

int Channels::GetTankCount() const noexcept
{
   return static_cast<int>(std::count_if(m_channels.begin(), m_channels.end(), [](const Channel& c) {
      return c.GetFunction() == FunctionType::FuelLevel1 || c.GetFunction() == FunctionType::FuelLevel2;
   }));
}

bool Channels::ResetChannelsWithSameFunction(const Channel* channel) noexcept
{
   if (channel == nullptr) {
      return false;
   }
   const FunctionType function = channel->GetFunction();
   bool reset = false;
   for (Channel& c : m_channels) {
      // Identity is the address, not the content: the argument must point into this list, since a
      // copy would not shield its original from the reset.
      if (&c != channel && c.GetFunction() == function) {
         c.Reset();
         reset = true;
      }
   }
   return reset;
}

int Channels::GetFuelFlowCount() const noexcept
{
   return static_cast<int>(std::count_if(m_channels.begin(), m_channels.end(), [](const Channel& c) {
      return c.GetFunction() == FunctionType::FuelFlow1 || c.GetFunction() == FunctionType::FuelReverse1;
   }));
}

std::string Channels::GetChannelId(const Channel& channel)
{
   static constexpr char Letters[] = "?ZABCDEFYX";
   const auto type = static_cast<unsigned>(channel.GetLogicalType());
   // The ten letters are indexed by type, with the terminator excluded: type 2 with number 4 gives
   // "A05", and a type of 10 or more gives the letter "?".
   const char letter = type < sizeof(Letters) - 1 ? Letters[type] : '?';
   return fmt::format("{}{:02d}", letter, channel.GetNumber() + 1);
}

int Channels::GetChannelIndex(FunctionType function) const noexcept
{
   for (int i = 0; i < GetCount(); ++i) {
      if (m_channels[static_cast<std::size_t>(i)].GetFunction() == function) {
         return i;
      }
   }
   // GetChannel turns this -1 into a null pointer.
   return -1;
}

void Channels::SetChannelCount(int n)
{
   if (n > 0) {
      // Existing settings are dropped even when the count stays the same.
      m_channels.assign(static_cast<std::size_t>(n), Channel{});
   }
}

std::vector<std::uint32_t> Channels::ToWords() const
{
   std::vector<std::uint32_t> words;
   words.reserve(m_channels.size() * Channel::Words);
   for (const Channel& c : m_channels) {
      words.insert(words.end(), c.words.begin(), c.words.end());
   }
   return words;
}

void Channels::FromWords(const std::vector<std::uint32_t>& words) noexcept
{
   // A partial record at the end is ignored and channels beyond the words keep their contents:
   // words for two and a half records change two channels.
   for (std::size_t i = 0; i < m_channels.size() && (i + 1) * Channel::Words <= words.size(); ++i) {
      std::copy_n(words.begin() + static_cast<std::ptrdiff_t>(i * Channel::Words), Channel::Words,
                  m_channels[i].words.begin());
   }
}

bool Channels::Write(file::AbstractFile& f) const
{
   if (m_channels.size() > 0xFFFF) {
      f.SetFailed();
      return false;
   }
   bool ok = file::Write(f, ChannelsVersion) && file::Write(f, static_cast<std::uint16_t>(m_channels.size()));
   for (const Channel& c : m_channels) {
      // After a failed write ok stays false and the short-circuit skips the remaining channels.
      ok = ok && f.Write(c.words.data(), sizeof(c.words)) == sizeof(c.words);
   }
   if (!ok) {
      f.SetFailed();
   }
   return ok;
}

bool Channels::Read(file::AbstractFile& f)
{
   if (f.CheckVersion("ConfigGui", ChannelsVersion) == 0) {
      return false;
   }
   std::uint16_t count = 0;
   // The count is checked against the bytes left before memory is reserved for it, with a 64-bit
   // product so that it cannot wrap.
   if (!file::Read(f, count) || static_cast<std::uint64_t>(count) * sizeof(Channel) > f.GetRemaining()) {
      f.SetFailed();
      return false;
   }
   if (count == 0) {
      return true; // as SetChannelCount(0): the channels held stay
   }
   // Read into a copy: a record that ends early leaves the list as it was.
   std::vector<Channel> channels(count);
   for (Channel& c : channels) {
      if (f.Read(c.words.data(), sizeof(c.words)) != sizeof(c.words)) {
         f.SetFailed();
         return false;
      }
   }
   m_channels = std::move(channels);
   return true;
}

} // namespace rilo
