/*
 * Checks versions, counts and strings on reading, and 16-bit counts on writing. Once a reader has
 * failed, its later calls fail too, so callers can chain them with && and test the end result.
 */
#include "mapdata/vector/Records.h"

#include "foundation/log/Log.h"

namespace qvz::records {

bool Reader::Version(const char* recordName)
{
   std::uint16_t version = 0;
   if (!Get(version)) {
      TARVO_WARN(mapdata, "{}: the content ends before the record.", recordName);
      return false;
   }
   if (version != RecordVersion) {
      TARVO_WARN(mapdata, "{}: Invalid version {} > {}.", recordName, unsigned{version}, unsigned{RecordVersion});
      // The version word itself was read without error, so the failure has to be set here to stop
      // later reads.
      m_failed = true;
      return false;
   }
   return true;
}

bool Reader::Count(std::uint64_t count, std::uint32_t minBytes)
{
   if (m_failed) {
      return false;
   }
   // The product is formed in 64 bits: a 32-bit count times a 32-bit size cannot wrap round to a
   // small number.
   if (count * minBytes > GetLeft()) {
      TARVO_WARN(mapdata, "Invalid count {}: the data hold {} more bytes.", count, GetLeft());
      m_failed = true;
      return false;
   }
   return true;
}

bool Reader::String(std::string& s)
{
   std::uint16_t length = 0;
   if (!Get(length) || !Count(length, 1)) {
      s.clear();
      return false;
   }
   s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
   m_pos += length;
   return true;
}

bool CheckWriteCount16(file::AbstractFile& f, std::size_t count, const char* recordName)
{
   if (count > 0xFFFF) {
      TARVO_WARN(mapdata, "{}: {} entries do not fit the record.", recordName, count);
      f.SetFailed();
      return false;
   }
   return true;
}

} // namespace qvz::records
