// ZipEntryDecoder: the data of one entry, made from the raw bytes that
// minizip hands out for the entry open in raw mode. It decrypts (minizip is
// built without decryption), inflates or copies, and checks the data against
// the size and CRC of the entry's header.
//
// Call order: open the entry raw in minizip, Start, Read until AtEnd or a
// failure, then close the entry in minizip.
#pragma once

#include "document/ZipCryptoKeys.h"
#include "framework/AfxTypes.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <memory>
#include <vector>

class ZipEntryDecoder {
public:
    // The password is null for an entry that is not encrypted.
    ZipEntryDecoder(unzFile zip, const unz_file_info64& info, const char* password);
    ZipEntryDecoder(const ZipEntryDecoder&) = delete;
    ZipEntryDecoder& operator=(const ZipEntryDecoder&) = delete;
    ~ZipEntryDecoder();

    // Checks the password against the encryption header and sets up inflate.
    DWORD Start();
    // Fills the buffer, or as much of it as the entry has left.
    DWORD Read(void* buffer, DWORD length, DWORD* produced);
    bool AtEnd() const { return m_left == 0; }

private:
    DWORD Fill();
    DWORD ReadRaw(unsigned char* data, size_t size, size_t* got);
    size_t Decode(unsigned char* out, size_t size);
    DWORD DataFailure() const;

    unzFile m_zip; // owned by the reader
    unz_file_info64 m_info;
    std::unique_ptr<ZipCryptoKeys> m_keys;
    ZPOS64_T m_left; // bytes of data still to come
    unsigned long m_crc;
    std::vector<unsigned char> m_input;
    size_t m_inputAt = 0;
    size_t m_inputEnd = 0;
    bool m_inputDone = false;
    z_stream m_inflater = {};
    bool m_inflating = false;
    bool m_streamEnded = false;
};
