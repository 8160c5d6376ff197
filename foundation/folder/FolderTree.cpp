#include "foundation/folder/FolderTree.h"

#include "foundation/text/Parse.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace file::folder_tree {

namespace {

// Paths come from a server and become local paths when downloading: every
// segment must name an entry inside its folder.
bool IsSafeName(std::string_view name) noexcept
{
   return !name.empty() && name != "." && name != "..";
}

// Folders are freed by recursion, one level per segment: a list line with
// an absurd depth would overflow the stack when the tree goes.
constexpr int kMaxPathSegments = 64;

bool IsSafePath(std::string_view path) noexcept
{
   std::size_t pos = 0;
   for (int segments = 1; segments <= kMaxPathSegments; ++segments) {
      const std::size_t slash = path.find('/', pos);
      const std::string_view segment = path.substr(pos, slash == std::string_view::npos ? slash : slash - pos);
      // The last segment may be empty only as a trailing slash, which
      // names no file and is refused later.
      if (slash == std::string_view::npos) {
         return segment.empty() ? pos > 0 : IsSafeName(segment);
      }
      if (!IsSafeName(segment)) {
         return false;
      }
      pos = slash + 1;
   }
   return false;
}

// The size when the whole field is a number; throws as std::stoull does. A
// map bundle may pass 4 GiB: the size is 64-bit, so it never wraps past the
// space check.
std::optional<std::uint64_t> ParseSize(const std::string& field)
{
   // stoull takes a sign and wraps a negative number: never a size.
   if (field.find('-') != std::string::npos) {
      throw std::out_of_range("stoull");
   }
   std::size_t used = 0;
   const unsigned long long value = std::stoull(field, &used, 10);
   if (used != field.size()) {
      return std::nullopt;
   }
   return static_cast<std::uint64_t>(value);
}

template <class Vector, class Key>
auto LowerBound(Vector& v, std::string_view name, Key key)
{
   return std::lower_bound(v.begin(), v.end(), name,
                           [&](const auto& e, std::string_view n) { return std::string_view(key(e)) < n; });
}

const std::string& FolderName(const std::unique_ptr<Folder>& f)
{
   return f->GetName();
}

const std::string& FileName(const FileInfo& f)
{
   return f.name;
}

} // namespace

std::string FileInfo::GetPath() const
{
   return folder != nullptr ? folder->GetPath() : std::string("/");
}

std::string FileInfo::GetPathName() const
{
   return GetPath() + name;
}

Folder::Folder(Folder* parent, std::string name) : m_parent(parent), m_name(std::move(name)) {}

unsigned Folder::GetNext(std::string_view line, char ch, unsigned start, unsigned end) noexcept
{
   if (start >= line.size()) {
      return end;
   }
   const std::size_t found = line.find(ch, start);
   if (found == std::string_view::npos || found > end) {
      return end;
   }
   return static_cast<unsigned>(found);
}

Folder* Folder::InsertFolder(std::string_view name)
{
   auto it = LowerBound(m_folders, name, FolderName);
   if (it != m_folders.end() && (*it)->GetName() == name) {
      return it->get();
   }
   it = m_folders.insert(it, std::make_unique<Folder>(this, std::string(name)));
   return it->get();
}

FileInfo* Folder::InsertFile(std::string_view name)
{
   auto it = LowerBound(m_files, name, FileName);
   if (it != m_files.end() && it->name == name) {
      return &*it;
   }
   FileInfo info;
   info.folder = this;
   info.name = std::string(name);
   it = m_files.insert(it, std::move(info));
   return &*it;
}

const Folder* Folder::FindFolder(std::string_view name) const
{
   auto it = std::lower_bound(m_folders.begin(), m_folders.end(), name,
                              [](const auto& f, std::string_view n) { return std::string_view(f->GetName()) < n; });
   return it != m_folders.end() && (*it)->GetName() == name ? it->get() : nullptr;
}

const FileInfo* Folder::FindFile(std::string_view name) const
{
   auto it = std::lower_bound(m_files.begin(), m_files.end(), name,
                              [](const FileInfo& f, std::string_view n) { return std::string_view(f.name) < n; });
   return it != m_files.end() && it->name == name ? &*it : nullptr;
}

FileInfo* Folder::ParseFolderFile(Folder& root, std::string_view line, unsigned start, unsigned end)
{
   end = std::min<unsigned>(end, static_cast<unsigned>(line.size()));
   if (start >= end || !IsSafePath(line.substr(start, end - start))) {
      return nullptr;
   }
   Folder* folder = &root;
   unsigned pos = start;
   for (unsigned slash = GetNext(line, '/', pos, end); slash > pos && slash < end;
        slash = GetNext(line, '/', pos, end)) {
      folder = folder->InsertFolder(line.substr(pos, slash - pos));
      pos = slash + 1;
   }
   if (pos >= end) {
      return nullptr; // a path ending with a slash names no file
   }
   return folder->InsertFile(line.substr(pos, end - pos));
}

FileInfo* Folder::InsertFile(Folder& root, std::string_view line)
{
   if (line.empty()) {
      return nullptr;
   }
   const auto size = static_cast<unsigned>(line.size());
   unsigned fieldEnd = GetNext(line, ';', 0, size);
   FileInfo* info = ParseFolderFile(root, line, 0, fieldEnd);
   if (info == nullptr) {
      return nullptr;
   }

   // Fields 2 to 4, each up to the next ";" or the end; missing ones are empty.
   std::string_view fields[3];
   for (std::string_view& field : fields) {
      if (fieldEnd >= size) {
         break;
      }
      const unsigned begin = fieldEnd + 1;
      fieldEnd = GetNext(line, ';', begin, size);
      field = line.substr(begin, fieldEnd - begin);
   }
   if (!fields[0].empty()) {
      info->text = std::string(fields[0]);
   }
   if (!fields[1].empty()) {
      if (const auto bytes = ParseSize(std::string(fields[1]))) {
         info->size = *bytes;
      }
   }
   if (!fields[2].empty()) {
      const std::string date(fields[2]);
      info->date = common::StrToDate(date.c_str(), '.', common::DateParseFormat::DayMonthYear);
   }
   return info;
}

std::string Folder::GetPath() const
{
   if (m_parent == nullptr) {
      return "/";
   }
   std::vector<const Folder*> chain;
   for (const Folder* f = this; f->m_parent != nullptr; f = f->m_parent) {
      chain.push_back(f);
   }
   std::string path;
   for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      path += (*it)->m_name;
      path += '/';
   }
   return path;
}

} // namespace file::folder_tree
