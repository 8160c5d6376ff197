#include "options/rilo/RiloData.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/file/MemoryFile.h"

#include <algorithm>

namespace rilo {

namespace {
// Room for the largest backup: 65535 channels of 24 bytes and the rest.
constexpr std::uint32_t BackupCapacity = 2u * 1024u * 1024u;
constexpr std::uint16_t ChannelsVersion = 1;
} // namespace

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

int Channels::GetChannelIndex(FunctionType function) const noexcept
{
   for (int i = 0; i < GetCount(); ++i) {
      if (m_channels[static_cast<std::size_t>(i)].GetFunction() == function) {
         return i;
      }
   }
   return -1;
}

void Channels::SetChannelCount(int n)
{
   if (n > 0) {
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
      ok = ok && f.Write(c.words.data(), sizeof(c.words)) == sizeof(c.words);
   }
   if (!ok) {
      f.SetFailed();
   }
   return ok;
}

bool Channels::Read(file::AbstractFile& f)
{
   if (f.CheckVersion("rilo::Channels", ChannelsVersion) == 0) {
      return false;
   }
   std::uint16_t count = 0;
   if (!file::Read(f, count) || static_cast<std::uint64_t>(count) * sizeof(Channel) > f.GetRemaining()) {
      f.SetFailed();
      return false;
   }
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

bool Data::Write(file::AbstractFile& f) const
{
   bool ok = file::Write(f, Version) && file::Write(f, engineType) && file::Write(f, fuelFlowFactor)
          && channels.Write(f);
   for (const tank::TankBase& t : tanks) {
      ok = ok && f.Write(t.GetWords(), tank::TankBase::Bytes) == tank::TankBase::Bytes;
   }
   ok = ok && file::Write(f, startSwitchRpm) && file::Write(f, switchFunction);
   if (!ok) {
      f.SetFailed();
   }
   return ok;
}

bool Data::Read(file::AbstractFile& f)
{
   const std::uint16_t version = f.CheckVersion("rilo::Data", Version);
   if (version == 0) {
      return false;
   }
   file::Read(f, engineType);
   file::Read(f, fuelFlowFactor);
   if (!channels.Read(f)) {
      return false;
   }
   for (tank::TankBase& t : tanks) {
      if (f.Read(t.GetWords(), tank::TankBase::Bytes) != tank::TankBase::Bytes) {
         f.SetFailed();
         return false;
      }
   }
   if (version >= 2) {
      file::Read(f, startSwitchRpm);
   }
   if (version >= 3) {
      file::Read(f, switchFunction);
   }
   return true;
}

Backup::Backup(std::uint8_t hardwareVersion, std::uint32_t serial, const Data& data)
   : m_hardwareVersion(hardwareVersion), m_serial(serial), m_data(data)
{
}

bool Backup::Write(file::AbstractFile& f) const
{
   return file::Write(f, Version) && file::Write(f, m_hardwareVersion) && file::Write(f, m_serial)
       && m_data.Write(f);
}

bool Backup::Read(file::AbstractFile& f)
{
   if (f.CheckVersion("rilo::Backup", Version) == 0) {
      return false;
   }
   file::Read(f, m_hardwareVersion);
   file::Read(f, m_serial);
   return m_data.Read(f);
}

bool Backup::Save(file::AbstractFile& f) const
{
   file::MemoryFile memory(BackupCapacity);
   if (!memory.Open(file::MemoryFile::CrcHeaderSize) || !Write(memory) || memory.HasFailed()) {
      return false;
   }
   return memory.SaveMagicSizeCrc(f, Magic);
}

bool Backup::Load(file::AbstractFile& f)
{
   file::MemoryFile memory(BackupCapacity);
   if (memory.LoadMagicSizeCrc(f, Magic) == 0) {
      return false;
   }
   // Read into a copy: a record that ends early leaves this backup unchanged.
   Backup loaded;
   if (!loaded.Read(memory) || memory.HasFailed()) {
      return false;
   }
   *this = loaded;
   return true;
}

} // namespace rilo
