#pragma once

#include "foundation/file/AbstractFile.h"

#include <QByteArray>
#include <QDataStream>

namespace file {

// A file over a Qt byte array, for blocks that go into the settings database
// or come out of it.
class ByteArrayFile : public AbstractFile
{
public:
   // An empty array of its own, open for reading and writing.
   ByteArrayFile();
   // Reads a copy of the given array (read only).
   explicit ByteArrayFile(const QByteArray& data);
   ~ByteArrayFile() override;

   // Rewinds to the start; the bytes stay.
   bool Close() override;
   bool Sync() override;
   std::uint32_t Read(void* dst, std::uint32_t count) override;
   std::uint32_t Write(const void* src, std::uint32_t count) override;
   bool Seek(std::uint32_t pos) override;
   std::uint32_t GetPos() const override;
   // Warns: the stream's device size, meant for debugging only.
   std::uint32_t GetSize() const override;
   std::uint32_t GetRemaining() const override;
   bool IsEOF() const override;

   // The bytes written (or given).
   const QByteArray& GetArray() const noexcept { return m_array; }
   QByteArray& GetArray() noexcept { return m_array; }

private:
   QByteArray m_array;
   QDataStream m_stream;
};

} // namespace file
