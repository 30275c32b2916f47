/*
 * Keeps the three 32-bit keys of traditional zip encryption. The constructor feeds each password
 * byte through Update, StreamByte derives a keystream byte from the third key, and Encrypt or
 * Decrypt XOR with it and then feed the plain byte back in. Both directions update with plaintext,
 * so they stay in step only when every byte passes in order through a freshly built object.
 */
#include "document/ZipCryptoKeys.h"

#include <zlib.h>

namespace {
// One step of the CRC-32 register, without the pre- and post-inversion that
// crc32() adds: the keys are raw CRC registers.
uint32_t CrcStep(uint32_t crc, unsigned char byte)
{
    return static_cast<uint32_t>(get_crc_table()[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}
} // namespace

// A null or empty password leaves the three start values as they are.
ZipCryptoKeys::ZipCryptoKeys(const char* password) : m_keys{0x12345678, 0x23456789, 0x34567890}
{
    for (const char* p = password; p != nullptr && *p != '\0'; ++p)
        Update(static_cast<unsigned char>(*p));
}

void ZipCryptoKeys::Update(unsigned char plain)
{
    m_keys[0] = CrcStep(m_keys[0], plain);
    // Unsigned arithmetic wraps, so this step works modulo 2^32.
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = CrcStep(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

unsigned char ZipCryptoKeys::StreamByte() const
{
    // With t below 65536, t*(t^1) fits in 32 bits, and bits 8 to 15 give the byte.
    const uint32_t t = (m_keys[2] & 0xFFFF) | 2;
    return static_cast<unsigned char>((t * (t ^ 1)) >> 8);
}

unsigned char ZipCryptoKeys::Encrypt(unsigned char plain)
{
    const unsigned char cipher = plain ^ StreamByte();
    Update(plain);
    return cipher;
}

unsigned char ZipCryptoKeys::Decrypt(unsigned char cipher)
{
    const unsigned char plain = cipher ^ StreamByte();
    Update(plain);
    return plain;
}

void ZipCryptoKeys::EncryptBuffer(unsigned char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = Encrypt(data[i]);
}

void ZipCryptoKeys::DecryptBuffer(unsigned char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = Decrypt(data[i]);
}
