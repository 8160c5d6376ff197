#pragma once

#include "foundation/file/AbstractFile.h"

#include <QSaveFile>

#include <string>

namespace file {

// A file written beside its target and put in its place only by Commit, so
// a save that fails midway keeps the old file whole.
class SaveFileQt : public AbstractFile
{
public:
   SaveFileQt() = default;
   // Without Commit nothing replaces the target.
   ~SaveFileQt() override;

   // The name is UTF-8; prints "Failed to open file <name>." on failure.
   bool Open(const std::string& name);
   // Puts the file in place when every write succeeded.
   bool Commit();

   // Close discards (the target stays as it was); use Commit to keep.
   bool Close() override;
   bool Sync() override;
   std::uint32_t Read(void* dst, std::uint32_t count) override;
   std::uint32_t Write(const void* src, std::uint32_t count) override;
   bool Seek(std::uint32_t pos) override;
   std::uint32_t GetPos() const override;
   std::uint32_t GetSize() const override;

private:
   QSaveFile m_file;
};

} // namespace file
