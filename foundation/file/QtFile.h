#pragma once

#include "foundation/file/AbstractFile.h"

#include <QFile>

#include <cstdint>
#include <string>

namespace file {

// A file on disk through QFile.
class FileQt : public AbstractFile
{
public:
   enum class Mode : std::uint32_t
   {
      Read = 0,      // read only
      Write = 1,     // write only; created or cut to length 0
      ReadWrite = 2, // read and write; created when missing, kept otherwise
   };

   FileQt() = default;
   ~FileQt() override;

   // The name is UTF-8. On failure prints "Failed to open file <name>." to
   // Qt's debug output and returns false. A FileQt may be opened again.
   bool Open(const std::string& name, Mode mode);
   bool IsOpen() const { return m_file.isOpen(); }

   // Writing modes sync first and return the sync result.
   bool Close() override;
   bool Sync() override;
   std::uint32_t Read(void* dst, std::uint32_t count) override;
   std::uint32_t Write(const void* src, std::uint32_t count) override;
   bool Seek(std::uint32_t pos) override;
   std::uint32_t GetPos() const override;
   std::uint32_t GetSize() const override;
   // QIODevice::readLine with count - 1: at most count - 2 characters, the
   // line feed kept when it fits. Null at the end of the file.
   char* ReadLine(char* buf, std::int32_t count) override;

   // Cuts the file at the current position.
   virtual bool Truncate();

private:
   QFile m_file;
   Mode m_mode = Mode::Read;
};

} // namespace file
