/*
 * Follows a picture from its source, the photo library or a camera, through ImagePickerController
 * to the delegate. The screen that presents the picker is also its delegate: it keeps the result
 * and, unless told otherwise, dismisses the picker. Each test presents the picker, picks, then
 * reads what the screen kept and what is still presented. Picks that cannot be served come back as
 * results with a reason and are not thrown.
 */
#include "ControllerTestSupport.h"

#include "kit/Camera.h"
#include "kit/ImagePickerController.h"
#include "kit/PhotoLibrary.h"
#include "kit/RunLoop.h"

#include <gmock/gmock.h>

namespace kit::testing {
namespace {

// A picture whose every pixel tells where it is: red = x, green = y.
ImagePtr gradient(int width, int height)
{
    // Positions are stored in single bytes, so neither side may be longer than 256 or the values
    // repeat. The pictures used here are 100 x 80 and 4 x 4.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
    }
    return std::make_shared<const Image>(width, height, std::move(rgba));
}

class PickingScreen : public RecordingScreen, public ImagePickerDelegate {
public:
    using RecordingScreen::RecordingScreen;
    void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override
    {
        // The info is only lent for the call, so a copy is kept for the test to read later.
        picked = info;
        if (dismisses)
            picker.dismiss(Animated::yes);
    }
    std::optional<ImagePickerInfo> picked;
    bool dismisses = true;
};

// A camera that hands out one fixed picture, standing in for a device's sensor.
class StillCamera : public Camera {
public:
    explicit StillCamera(ImagePtr picture) : m_picture(std::move(picture)) {}
    base::Result<ImagePtr> capture() override { return m_picture; }

private:
    ImagePtr m_picture;
};

class ImagePickerControllerTest : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base reset has to come first, as it would let go of the window's screens if it ran
        // after show.
        ControllerTest::SetUp();
        // Index 0 is the small picture, index 1 is the photo, and 2 is the first index past the
        // end.
        Application::shared().setPhotoLibrary(std::make_shared<PhotoLibrary>(std::vector<ImagePtr>{gradient(4, 4), photo}));
        presenter = std::make_shared<PickingScreen>("NewUser", journal);
        show(presenter);
        picker = std::make_shared<ImagePickerController>();
        // The picker gets a bare pointer. The presenter is declared before the picker in the
        // fixture, so it is also destroyed after it.
        picker->setDelegate(presenter.get());
    }

    ImagePtr photo = gradient(100, 80);
    std::shared_ptr<PickingScreen> presenter;
    std::shared_ptr<ImagePickerController> picker;
};

TEST_F(ImagePickerControllerTest, APickWithACropGivesTheOriginalAndTheCroppedImage)
{
    picker->setAllowsEditing(true);
    presenter->present(picker, Animated::yes);
    ASSERT_TRUE(picker->pickLibraryItem(1, Rect(10, 20, 30, 40)));
    ASSERT_TRUE(presenter->picked);
    // Compares pointers: the delegate receives the library's own picture and not a copy.
    EXPECT_EQ(presenter->picked->originalImage, photo);
    const ImagePtr& edited = presenter->picked->editedImage;
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->width(), 30);
    EXPECT_EQ(edited->height(), 40);
    EXPECT_EQ(edited->rgba()[0], 10) << "top left comes from x 10";
    EXPECT_EQ(edited->rgba()[1], 20) << "top left comes from y 20";
    // The last four bytes are the bottom right pixel. Its red is 10 + 30 - 1 = 39 and its green 20
    // + 40 - 1 = 59.
    EXPECT_EQ(edited->rgba()[edited->rgba().size() - 4], 39);
    EXPECT_EQ(edited->rgba()[edited->rgba().size() - 3], 59);
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << "the delegate dismissed it";
}

TEST_F(ImagePickerControllerTest, EditingOffGivesOnlyTheOriginal)
{
    presenter->present(picker, Animated::yes);
    // A crop is passed although editing is off. It is ignored, and the pick still succeeds.
    ASSERT_TRUE(picker->pickLibraryItem(1, Rect(10, 20, 30, 40)));
    EXPECT_EQ(presenter->picked->originalImage, photo);
    EXPECT_EQ(presenter->picked->editedImage, nullptr);
}

TEST_F(ImagePickerControllerTest, ACropReachingPastThePictureIsClampedAndAnEmptyOneRefused)
{
    picker->setAllowsEditing(true);
    presenter->present(picker, Animated::yes);
    // The picker stays presented so that a second pick can follow on it.
    presenter->dismisses = false;
    ASSERT_TRUE(picker->pickLibraryItem(1, Rect(90, 70, 50, 50)));
    // Only 100 - 90 = 10 columns and 80 - 70 = 10 rows of the crop lie inside the photo. The next
    // crop starts at 200, past both edges, so nothing of it is left.
    EXPECT_EQ(presenter->picked->editedImage->size(), Size(10, 10));
    auto empty = picker->pickLibraryItem(1, Rect(200, 200, 10, 10));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().reason, "empty_crop");
}

TEST_F(ImagePickerControllerTest, ADelegateThatDoesNotDismissLeavesThePickerOnScreen)
{
    presenter->dismisses = false;
    presenter->present(picker, Animated::yes);
    ASSERT_TRUE(picker->pickLibraryItem(0));
    EXPECT_EQ(presenter->presentedViewController(), picker.get());
}

TEST_F(ImagePickerControllerTest, CancellingDismissesByDefault)
{
    presenter->present(picker, Animated::yes);
    // PickingScreen does not handle cancelling itself, so this goes through the delegate's default
    // behaviour.
    picker->cancel();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_FALSE(presenter->picked);
}

TEST_F(ImagePickerControllerTest, TheCameraIsAbsentUntilOneIsInstalled)
{
    // Choosing the camera is allowed without one. The lack shows up only when a picture is taken,
    // and the same picker works once a camera is installed.
    picker->setSourceType(ImagePickerSourceType::camera);
    presenter->present(picker, Animated::yes);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary));
    auto refused = picker->takePicture();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "no_camera");

    Application::shared().setCamera(std::make_shared<StillCamera>(photo));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    ASSERT_TRUE(picker->takePicture());
    EXPECT_EQ(presenter->picked->originalImage, photo);
}

TEST_F(ImagePickerControllerTest, PicksFromTheWrongSourceOrPastTheLibraryAreErrors)
{
    presenter->present(picker, Animated::yes);
    auto pastTheEnd = picker->pickLibraryItem(2);
    ASSERT_FALSE(pastTheEnd);
    EXPECT_EQ(pastTheEnd.error().reason, "no_such_item");
    // The source was never changed from the library. No camera is installed either, so this reason
    // shows that the source is checked before the camera.
    auto wrongSource = picker->takePicture();
    ASSERT_FALSE(wrongSource);
    EXPECT_EQ(wrongSource.error().reason, "wrong_source");
    EXPECT_FALSE(presenter->picked);
}

}
}
