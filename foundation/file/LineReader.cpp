#include "foundation/file/LineReader.h"

#include "foundation/file/AbstractFile.h"

namespace file {

char* ReadLineDefault(AbstractFile& f, char* buf, std::int32_t count)
{
   if (buf == nullptr || count < 1) {
      return nullptr;
   }
   std::int32_t stored = 0;
   while (stored < count - 1) {
      if (f.IsEOF()) {
         if (stored == 0) {
            buf[0] = '\0';
            return nullptr;
         }
         break;
      }
      char c = 0;
      if (f.Read(&c, 1) != 1) {
         // A read that fails before the end counts as the end.
         if (stored == 0) {
            buf[0] = '\0';
            return nullptr;
         }
         break;
      }
      if (c == '\r') {
         continue;
      }
      if (c == '\0') {
         if (stored == 0) {
            buf[0] = '\0';
            return nullptr;
         }
         // Leave the zero byte for the next call, which then ends the text.
         f.Seek(f.GetPos() - 1);
         break;
      }
      if (c == '\n') {
         break;
      }
      buf[stored++] = c;
   }
   buf[stored] = '\0';
   return buf;
}

} // namespace file
