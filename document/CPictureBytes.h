// CPictureBytes: a picture's file, byte for byte, as a picture, its slot and
// the picture archive hold it. The bytes never change once read, so every
// holder shares one buffer: a copy costs no second one.
#pragma once

#include "framework/AfxTypes.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class CPictureBytes {
public:
    CPictureBytes() = default;
    // Takes the bytes over.
    explicit CPictureBytes(std::vector<BYTE> bytes)
        : m_pBytes(bytes.empty() ? nullptr : std::make_shared<const std::vector<BYTE>>(std::move(bytes)))
    {
    }

    const std::vector<BYTE>& Get() const
    {
        static const std::vector<BYTE> none;
        return m_pBytes ? *m_pBytes : none;
    }
    const BYTE* GetData() const { return Get().data(); }
    size_t GetSize() const { return Get().size(); }
    bool IsEmpty() const { return m_pBytes == nullptr; }

private:
    std::shared_ptr<const std::vector<BYTE>> m_pBytes;
};
