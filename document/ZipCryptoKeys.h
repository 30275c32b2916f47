// The traditional PKWARE encryption of zip entries: three keys that take in
// the password and then every plain byte. It is weak by today's standards and
// only here because archives that use it must still be read and written.
#pragma once

#include <cstddef>
#include <cstdint>

class ZipCryptoKeys {
public:
    // Each entry starts afresh from the password.
    explicit ZipCryptoKeys(const char* password);

    unsigned char Encrypt(unsigned char plain);
    unsigned char Decrypt(unsigned char cipher);
    void EncryptBuffer(unsigned char* data, size_t size);
    void DecryptBuffer(unsigned char* data, size_t size);

    // The 12 bytes in front of an encrypted entry's data; the last one is the
    // check byte a reader compares to tell a wrong password early.
    static const size_t headerSize = 12;

private:
    void Update(unsigned char plain);
    unsigned char StreamByte() const;

    uint32_t m_keys[3];
};
