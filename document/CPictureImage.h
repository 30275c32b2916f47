// CPictureImage: a picture's decoded image as a picture, its slot and the
// picture archive hold it. The image never changes once decoded, so every
// holder shares one bitmap: a copy costs no second one. Code that would
// change the pixels copies Get() into an image of its own first.
#pragma once

#include "imaging/CRasterImage.h"

#include <memory>
#include <utility>

class CPictureImage {
public:
    CPictureImage() = default;
    // Takes the image over, leaving it empty.
    explicit CPictureImage(CRasterImage&& image)
    {
        auto taken = std::make_shared<CRasterImage>();
        taken->Transfer(image);
        m_pImage = std::move(taken);
    }

    const CRasterImage& Get() const
    {
        static const CRasterImage none;
        return m_pImage ? *m_pImage : none;
    }
    const CRasterImage* operator->() const { return &Get(); }
    // True when both hold the same bitmap, not merely equal ones.
    bool Shares(const CPictureImage& other) const { return m_pImage == other.m_pImage; }

private:
    std::shared_ptr<const CRasterImage> m_pImage;
};
