#pragma once

// The app's image resources, drawn by the program (the interface description's images).
//
//   accessory->setImage(imageResource("placeholder"));
//
// "placeholder": the 100 x 100 picture a map callout shows beside an event's title, a
// white map marker with a ring on a clear ground. An unknown name gives null.

#include "kit/Image.h"

#include <string_view>

kit::ImagePtr imageResource(std::string_view name);
