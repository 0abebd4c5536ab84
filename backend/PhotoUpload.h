#pragma once

// PhotoUpload: a photo as the store keeps it for an event or an account: no longer than
// 2,048 pixels on its longer side, its transparency laid on white, turned upright (the
// reader does that, kit::Image::decode), and encoded as JPEG at a quality that keeps what
// the person chose.
//
//   auto file = photoFile(*picked);                  // a StoredFile "image.jpg", not uploaded yet
//   if (!file) createAlert("...", file.error().message);
//
// The quality was chosen by measurement, on the photographs in tests/support/data/photos
// (scikit-image's astronaut, coffee and chelsea), PSNR of the round trip in dB:
//
//   quality, colour              astronaut   coffee   chelsea
//   0.0, halved (the original)       21.7      21.6      21.8    blocks and bands
//   0.90, halved                     36.6      35.5      39.0
//   0.95, halved                     38.1      37.3      40.9    halved colour caps it
//   0.92, full                       39.3      38.1      40.8
//   0.93, full                       39.7      38.7      41.4    chosen: 38 dB on each, with room
//
// so photos are encoded at 0.93 with full-resolution colour (4:4:4). A 2,048-pixel photo
// so encoded is one or two megabytes, well under the store's 10 MiB limit for a file.
//
// A picture that cannot be made into a file (no pixels) is an error whose message says so
// in words a person understands.

#include "base/Result.h"
#include "kit/Image.h"
#include "store/client/StoredFile.h"

inline constexpr double photoQuality = 0.93;
inline constexpr kit::Image::Chroma photoChroma = kit::Image::Chroma::full;
inline constexpr int longestPhotoSide = 2048;

// The picture as it is uploaded: scaled down to longestPhotoSide, never up.
kit::ImagePtr photoForUpload(const kit::ImagePtr& picture);

base::Result<store::StoredFilePtr> photoFile(const kit::ImagePtr& picture);
