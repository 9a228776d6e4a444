#pragma once
// A site test with the device pictures bound as the program binds them at start-up, and the
// fixture site read: what the pictures of devices and sub-devices are looked up in.
#include "Platform/ImageList.h"
#include "common/SiteFixture.h"

#include <memory>

class SitePicturesTest : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        images = std::make_unique<TImageList>(32, 32);
        Cfg()->SetImageListComponentPalette(images.get());
        LoadFixture();
    }
    void TearDown() override
    {
        Cfg()->SetImageListComponentPalette(nullptr);
        images.reset();
        SiteTest::TearDown();
    }

    std::unique_ptr<TImageList> images;
};
