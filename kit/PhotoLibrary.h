#pragma once

// PhotoLibrary: the pictures on the device that an image picker on the photo library
// offers. The shell fills it from files a person chooses; a test from images it makes.
//
//   auto library = std::make_shared<kit::PhotoLibrary>();
//   library->add(kit::Image::solid(640, 480, kit::Color::red()));
//   kit::Application::shared().setPhotoLibrary(library);

#include "kit/Image.h"

#include <cstddef>
#include <vector>

namespace kit {

class PhotoLibrary {
public:
    PhotoLibrary() = default;
    explicit PhotoLibrary(std::vector<ImagePtr> items) : m_items(std::move(items)) {}

    void add(ImagePtr image);
    const std::vector<ImagePtr>& items() const { return m_items; }
    std::size_t count() const { return m_items.size(); }

private:
    std::vector<ImagePtr> m_items;
};

}
