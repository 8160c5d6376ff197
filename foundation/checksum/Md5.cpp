/*
 * Computes an MD5 digest incrementally on top of QCryptographicHash. Init clears the hash, digest
 * bytes and hex text, Update feeds data, and Finalize copies the result into m_digest, which
 * GetHexDigest renders on request.
 */
#include "foundation/checksum/Md5.h"

#include <algorithm>

namespace common {

MD5::MD5()
{
   Init();
}

void MD5::Init()
{
   m_finalized = false;
   m_hash.reset();
   m_digest.fill(0);
   m_hex.fill('\0');
}

void MD5::Update(const unsigned char* data, unsigned length)
{
   Update(reinterpret_cast<const char*>(data), length);
}

void MD5::Update(const char* data, unsigned length)
{
   if (data == nullptr || length == 0)
      return;
   // Cleared before the finalized check, so even an Update ignored after Finalize blanks text
   // handed out earlier.
   m_hex.fill('\0');
   if (m_finalized)
      return;
   // addData takes an int; feed very large buffers in chunks.
   constexpr unsigned Chunk = 1u << 30;
   while (length > 0) {
      const unsigned n = std::min(length, Chunk);
      m_hash.addData(data, static_cast<int>(n));
      data += n;
      length -= n;
   }
}

void MD5::Finalize()
{
   if (m_finalized)
      return;
   const QByteArray result = m_hash.result();
   std::copy_n(reinterpret_cast<const std::uint8_t*>(result.constData()),
               std::min<std::size_t>(m_digest.size(), static_cast<std::size_t>(result.size())), m_digest.begin());
   m_finalized = true;
}

const char* MD5::GetHexDigest()
{
   static constexpr char Digits[] = "0123456789abcdef";
   for (std::size_t i = 0; i < m_digest.size(); ++i) {
      m_hex[2 * i] = Digits[m_digest[i] >> 4];
      m_hex[2 * i + 1] = Digits[m_digest[i] & 0x0F];
   }
   // Element 32 keeps its '\0' from Init, which terminates the text.
   return m_hex.data();
}

} // namespace common
