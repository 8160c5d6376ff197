#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace file {

class AbstractFile;

// Writes indented XML (3 spaces per open tag) through a file it does not
// own. Text and attribute values are escaped. Reading is in XmlReader.h.
class XmlFile
{
public:
   // One attribute of a tag, with its typed value.
   class Attr
   {
   public:
      enum Type : std::uint8_t
      {
         None = 0,
         Bool = 1,
         Int = 2,
         Unsigned = 3,
         Float = 4,
         String = 5
      };

      Attr() = default;
      Attr(std::string_view name, int value);
      Attr(std::string_view name, unsigned value);
      Attr(std::string_view name, float value);
      Attr(std::string_view name, bool value);
      Attr(std::string_view name, std::string_view value);
      Attr(std::string_view name, const char* value) : Attr(name, std::string_view(value ? value : "")) {}

      // "T"/"F", "%i", "%u", "%f", the text, or "" for no type.
      std::string GetValue() const;
      const std::string& GetName() const noexcept { return m_name; }
      Type GetType() const noexcept { return m_type; }

   private:
      std::string m_name;
      Type m_type = None;
      union
      {
         bool b;
         int i;
         unsigned u;
         float f;
      } m_value{};
      std::string m_text;
   };

   using ConAttr = std::vector<Attr>;

   explicit XmlFile(AbstractFile* file);
   ~XmlFile();
   XmlFile(const XmlFile&) = delete;
   XmlFile& operator=(const XmlFile&) = delete;

   void Write(std::string_view bytes);
   // <?xml version="1.0"?> and a line feed.
   void WriteProlog();
   void WriteIndent();
   void WriteNewLine();

   static std::string Protect(std::string_view text);
   static std::string CreateOpening(std::string_view name, const ConAttr& attributes);

   void OpenTag(std::string_view name, const ConAttr& attributes = {});
   // An empty element: <name .../>
   void Tag(std::string_view name, const ConAttr& attributes = {});
   // An element with text on one line: <name ...>text</name>
   void Tag(std::string_view name, std::string_view text, const ConAttr& attributes = {});
   void WriteText(std::string_view text, bool raw = false);
   // Closes the innermost open tag (nothing when none is open).
   void CloseTag();
   // Closes tags from the innermost outwards up to and including the first
   // one of that name; all of them when none has it.
   void CloseTag(std::string_view name);
   // Closes all tags, ends the last line and closes the file. False when the
   // file's close fails or any write came out short.
   bool Close();
   bool HasFailed() const noexcept { return m_failed; }

   void SetNewLine(bool on) noexcept { m_newLine = on; }
   std::size_t GetDepth() const noexcept { return m_open.size(); }

private:
   AbstractFile* m_file;
   int m_indentStep = 3;
   bool m_newLine = true;
   bool m_lineStart = true;
   std::vector<std::string> m_open;
   bool m_closed = false;
   bool m_failed = false;
};

} // namespace file
