#pragma once

#include "foundation/time/JulianDay.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A tree of folders and file entries built from the server's file list, one
// line per file: "path;text;size;day.month.year".
namespace file::folder_tree {

class Folder;

struct FileInfo
{
   Folder* folder = nullptr;
   std::string name;
   std::string text;
   std::uint64_t size = 0;   // bytes, 0 when not given
   common::JulianDay date{}; // 0 when not given

   // The path of the holding folder ("/" for the root), and with the name.
   std::string GetPath() const;
   std::string GetPathName() const;
};

class Folder
{
public:
   Folder() = default;
   Folder(Folder* parent, std::string name);
   Folder(const Folder&) = delete;
   Folder& operator=(const Folder&) = delete;

   // Index of the first ch at or after start, at most end; end when there is
   // none or start lies outside the line.
   static unsigned GetNext(std::string_view line, char ch, unsigned start, unsigned end) noexcept;

   // The sub-folder / file entry of that name, inserted at its sorted place
   // when missing. A file entry pointer stays valid until the next file is
   // inserted into the same folder.
   Folder* InsertFolder(std::string_view name);
   FileInfo* InsertFile(std::string_view name);

   // Enters the path between start and end below root. Null when the path
   // names no file or is not a safe relative path (an empty, "." or ".."
   // segment, or a leading slash): such entries are never entered.
   static FileInfo* ParseFolderFile(Folder& root, std::string_view line, unsigned start, unsigned end);

   // Enters one folder-file line; null for an empty line or a rejected path.
   // A size field that does not begin with a number throws
   // std::invalid_argument, a negative one or one beyond 64 bits
   // std::out_of_range; the entry then keeps the fields stored so far.
   static FileInfo* InsertFile(Folder& root, std::string_view line);

   // Folder names from below the root down to this one, each followed by a
   // slash; "/" for the root.
   std::string GetPath() const;

   Folder* GetParent() const noexcept { return m_parent; }
   const std::string& GetName() const noexcept { return m_name; }
   const std::vector<FileInfo>& GetFiles() const noexcept { return m_files; }
   const std::vector<std::unique_ptr<Folder>>& GetFolders() const noexcept { return m_folders; }
   const Folder* FindFolder(std::string_view name) const;
   const FileInfo* FindFile(std::string_view name) const;

private:
   Folder* m_parent = nullptr;
   std::string m_name;
   std::vector<FileInfo> m_files;
   std::vector<std::unique_ptr<Folder>> m_folders;
};

} // namespace file::folder_tree
