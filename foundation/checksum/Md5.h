#pragma once

#include <QCryptographicHash>

#include <array>
#include <cstdint>

namespace common {

// MD5 digest (RFC 1321) of update bundles, fed incrementally:
//   MD5 md5; md5.Update(p, n); ...; md5.Finalize(); md5.GetHexDigest();
class MD5
{
public:
   MD5();

   // Starts a new digest.
   void Init();
   // Adds bytes. Ignored once finalized, until the next Init.
   void Update(const unsigned char* data, unsigned length);
   void Update(const char* data, unsigned length);
   // Completes the digest; a second call changes nothing.
   void Finalize();

   bool IsFinalized() const noexcept { return m_finalized; }
   // The 16 digest bytes; all zero from Init until Finalize, so a reused
   // context never offers the digest of its previous data.
   const std::array<std::uint8_t, 16>& GetDigest() const noexcept { return m_digest; }
   // The digest as 32 lower-case hex digits. The text stays valid until the
   // next Update or Init.
   const char* GetHexDigest();

private:
   bool m_finalized = false;
   QCryptographicHash m_hash{QCryptographicHash::Md5};
   std::array<std::uint8_t, 16> m_digest{};
   std::array<char, 33> m_hex{};
};

} // namespace common
