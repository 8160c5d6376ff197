/*
 * Turns tags, attributes and text into XML and hands each piece to the file straight away, with
 * all bytes going through Write. The list of open tags steers the rest: its size sets the indent,
 * its last name gives the next end tag, and Close works it down to empty. A failed write only sets
 * a flag that is never cleared, so callers can write a whole document and ask once at the end.
 */
#include "foundation/xml/XmlFile.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/text/Strings.h"

#include <fmt/core.h>

namespace file {

XmlFile::Attr::Attr(std::string_view name, int value) : m_name(name), m_type(Int)
{
   m_value.i = value;
}

XmlFile::Attr::Attr(std::string_view name, unsigned value) : m_name(name), m_type(Unsigned)
{
   m_value.u = value;
}

XmlFile::Attr::Attr(std::string_view name, float value) : m_name(name), m_type(Float)
{
   m_value.f = value;
}

XmlFile::Attr::Attr(std::string_view name, bool value) : m_name(name), m_type(Bool)
{
   m_value.b = value;
}

XmlFile::Attr::Attr(std::string_view name, std::string_view value) : m_name(name), m_type(String), m_text(value) {}

std::string XmlFile::Attr::GetValue() const
{
   switch (m_type) {
   case Bool: return m_value.b ? "T" : "F";
   case Int: return fmt::format("{}", m_value.i);
   case Unsigned: return fmt::format("{}", m_value.u);
   // Six fixed decimals: 1.5 becomes 1.500000, and 0.0000001 comes out as 0.000000.
   case Float: return fmt::format("{:.6f}", m_value.f);
   case String: return m_text;
   case None: break;
   }
   return {};
}

XmlFile::XmlFile(AbstractFile* file) : m_file(file) {}

XmlFile::~XmlFile()
{
   // The end tags still due are written here, so the file must outlive this object. The result is
   // lost; a caller who needs it calls Close first.
   if (!m_closed) {
      Close();
   }
}

void XmlFile::Write(std::string_view bytes)
{
   if (bytes.empty()) {
      return;
   }
   const auto n = static_cast<std::uint32_t>(bytes.size());
   if (m_file == nullptr || m_file->Write(bytes.data(), n) != n) {
      m_failed = true;
   }
}

void XmlFile::WriteProlog()
{
   Write("<?xml version=\"1.0\"?>\n");
}

void XmlFile::WriteIndent()
{
   if (m_lineStart) {
      // Two open tags give 3 * 2 = 6 spaces.
      Write(std::string(static_cast<std::size_t>(m_indentStep) * m_open.size(), ' '));
      m_lineStart = false;
   }
}

void XmlFile::WriteNewLine()
{
   Write("\n");
   m_lineStart = true;
}

std::string XmlFile::Protect(std::string_view text)
{
   std::string out(text);
   // The ampersand first, so the references written below stay as they are.
   common::ReplaceAll(out, "&", "&amp;");
   common::ReplaceAll(out, ">", "&gt;");
   common::ReplaceAll(out, "<", "&lt;");
   common::ReplaceAll(out, "\"", "&quot;");
   common::ReplaceAll(out, "'", "&apos;");
   return out;
}

std::string XmlFile::CreateOpening(std::string_view name, const ConAttr& attributes)
{
   std::string out = "<";
   out += name;
   for (const Attr& a : attributes) {
      out += ' ';
      out += a.GetName();
      out += "=\"";
      out += Protect(a.GetValue());
      out += '"';
   }
   out += '>';
   return out;
}

void XmlFile::OpenTag(std::string_view name, const ConAttr& attributes)
{
   WriteIndent();
   Write(CreateOpening(name, attributes));
   // Added only after the tag is written, so the tag stands at its parent's depth and its children
   // one step deeper.
   m_open.emplace_back(name);
   if (m_newLine) {
      WriteNewLine();
   }
}

void XmlFile::Tag(std::string_view name, const ConAttr& attributes)
{
   WriteIndent();
   std::string opening = CreateOpening(name, attributes);
   opening.pop_back();
   opening += "/>";
   Write(opening);
   if (m_newLine) {
      WriteNewLine();
   }
}

void XmlFile::Tag(std::string_view name, std::string_view text, const ConAttr& attributes)
{
   WriteIndent();
   Write(CreateOpening(name, attributes));
   m_open.emplace_back(name);
   WriteText(text, false);
   CloseTag();
}

void XmlFile::WriteText(std::string_view text, bool raw)
{
   Write(raw ? std::string(text) : Protect(text));
   // Cleared even for empty text, so the next tag puts no indent into the content.
   m_lineStart = false;
}

void XmlFile::CloseTag()
{
   if (m_open.empty()) {
      return;
   }
   const std::string name = std::move(m_open.back());
   // Dropped before the indent is written, so the end tag lines up with its opening one.
   m_open.pop_back();
   WriteIndent();
   Write("</" + name + ">");
   if (m_newLine) {
      WriteNewLine();
   }
}

void XmlFile::CloseTag(std::string_view name)
{
   while (!m_open.empty()) {
      // Compared first, as CloseTag removes the name.
      const bool match = m_open.back() == name;
      CloseTag();
      if (match) {
         return;
      }
   }
}

bool XmlFile::Close()
{
   if (m_closed) {
      return !m_failed;
   }
   while (!m_open.empty()) {
      CloseTag();
   }
   if (m_newLine && !m_lineStart) {
      WriteNewLine();
   }
   m_closed = true;
   // The file is closed even after a failed write; both results end up in the one flag.
   const bool closed = m_file != nullptr && m_file->Close();
   if (!closed) {
      m_failed = true;
   }
   return !m_failed;
}

} // namespace file
