/*
 * Turns a chosen picture into a JPEG file object ready to attach to a record, scaling it before
 * encoding.
 */
#include "backend/PhotoUpload.h"

#include "backend/Schema.h"
#include "base/Log.h"

#include "kit/Localization.h"

kit::ImagePtr photoForUpload(const kit::ImagePtr& picture)
{
    return kit::Image::scaledToFit(picture, longestPhotoSide);
}

base::Result<store::StoredFilePtr> photoFile(const kit::ImagePtr& picture)
{
    // A null picture becomes an error here, so it takes the same path below as a failed encoding.
    auto jpeg = picture ? photoForUpload(picture)->jpegData(photoQuality, photoChroma)
                        : base::Result<std::vector<std::uint8_t>>(base::Error{base::ErrorCode::invalidArgument,
                              "image_encode", "there is no picture"});
    if (!jpeg) {
        // The technical reason goes to the log only; the caller gets a localized message to show.
        base::log("Error: the photo could not be encoded: " + jpeg.error().message);
        return base::Error{base::ErrorCode::invalidArgument, "image_encode",
            kit::localized("PhotoUpload", "The photo could not be prepared. Please choose another one.")};
    }
    return store::makeStoredFile(schema::imageFileName, std::move(*jpeg));
}
