// Large text on every screen: with the person's text size at 150% and 200% (in English and
// in Catalan, whose words are longer), every text of the tour's screens (support/
// ScreenTour.h) fits the view that shows it, measured with the window's own fonts: a
// label's lines in its frame, a button's title in the button, a field's line in the
// field, an alert's texts and buttons in the panel; a screen taller than the phone
// scrolls to its last button. And the text size follows the desktop's font.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"
#include "shell/support/ScreenTour.h"

#include "accounts/NewUserViewController.h"
#include "app/assembly/Navigation.h"

#include "shell/DesktopLanguage.h"
#include "shell/DesktopTextSize.h"
#include "shell/QtConversions.h"
#include "shell/QtTextMeasure.h"

#include "kit/DeviceSettings.h"
#include "kit/Label.h"
#include "kit/ScrollView.h"
#include "kit/TableView.h"
#include "kit/TextField.h"
#include "kit/TextSizeAdjustment.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTextLayout>

#include <chrono>
#include <sstream>

using namespace std::chrono_literals;

namespace {

struct TextSize {
    std::string language;
    double scale;
    friend void PrintTo(const TextSize& size, std::ostream* out) { *out << size.language << " at " << size.scale; }
};

// Every shown text of `view`'s tree that does not fit the view showing it.
class Overflows {
public:
    std::vector<std::string> found;

    void in(const kit::View& view)
    {
        if (view.isHidden())
            return;
        check(view);
        for (const auto& subview : view.subviews())
            in(*subview);
        if (auto* table = dynamic_cast<const kit::TableView*>(&view); table && table->backgroundView())
            in(*table->backgroundView());
    }

    void inAlert(const kit::AlertController& alert)
    {
        shell::AlertPanel panel(alert);
        shell::QtTextMeasure measure;
        kit::Font message = kit::fontForTextSize(kit::Font::systemFont(13));
        if (alert.message() && !alert.message()->empty()) {
            double needed = measure.measure(*alert.message(), message, panel.messageRect().width()).height;
            if (needed > panel.messageRect().height() + 2)
                found.push_back("the alert's message \"" + *alert.message() + "\"");
        }
        for (const auto& button : panel.buttons()) {
            // A cancel button's title is bold.
            kit::Font font = kit::fontForTextSize(button.style == kit::AlertActionStyle::cancel ? kit::Font::boldSystemFont(17)
                                                                                               : kit::Font::systemFont(17));
            if (measure.measure(button.title, font, button.frame.width() - 8).height > button.frame.height())
                found.push_back("the alert's button \"" + button.title + "\"");
        }
    }

private:
    void add(const kit::View& view, const std::string& text, const char* what)
    {
        std::ostringstream line;
        line << what << " \"" << text << "\" (" << view.accessibilityIdentifier() << ", " << view.frame().width() << " x "
             << view.frame().height() << ")";
        found.push_back(line.str());
    }

    // The lines `text` takes at `width` (0: one line), unclamped: a word wider than the
    // width shows as wider.
    static QSizeF needed(const std::string& text, const kit::Font& font, double width)
    {
        QFontMetricsF metrics(shell::toQFont(font));
        QString shown = QString::fromStdString(text);
        if (width <= 0)
            return {metrics.horizontalAdvance(shown), metrics.height()};
        return metrics.boundingRect(QRectF(0, 0, width, 1e6), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), shown).size();
    }

    // Inside what holds it, unless that scrolls (a table's rows, a screen too tall).
    static bool containedInSuperview(const kit::View& view)
    {
        const kit::View* above = view.superview();
        if (!above || dynamic_cast<const kit::ScrollView*>(above) || dynamic_cast<const kit::TableView*>(above))
            return true;
        kit::Rect frame = view.frame(), room({0, 0}, above->bounds().size);
        return frame.x() >= room.x() - 1 && frame.y() >= room.y() - 1 && frame.maxX() <= room.maxX() + 1
            && frame.maxY() <= room.maxY() + 1;
    }

    void check(const kit::View& view)
    {
        kit::Size size = view.frame().size;
        auto fits = [&](QSizeF text) { return text.height() <= size.height + 1 && text.width() <= size.width + 1; };
        if (auto* label = dynamic_cast<const kit::Label*>(&view); label && !label->text().empty()) {
            bool oneLine = label->numberOfLines() == 1;
            if (!fits(needed(label->text(), label->font(), oneLine ? 0 : size.width)))
                add(view, label->text(), "the label");
            else if (!containedInSuperview(view))
                add(view, label->text(), "the label, outside what holds it,");
        } else if (auto* button = dynamic_cast<const kit::Button*>(&view); button && button->currentTitle()
                   && !button->currentTitle()->empty()) {
            if (!fits(needed(*button->currentTitle(), button->font(), size.width)))
                add(view, *button->currentTitle(), "the button");
            else if (!containedInSuperview(view))
                add(view, *button->currentTitle(), "the button, outside what holds it,");
        } else if (auto* field = dynamic_cast<const kit::TextField*>(&view)) {
            // A field's text scrolls within it; its line must be as high as the field allows.
            std::string shown = field->text().empty() ? field->placeholder().value_or("") : field->displayedText();
            if (needed(shown.empty() ? "Ag" : shown, field->font(), 0).height() > size.height + 1)
                add(view, shown, "the field");
            else if (!containedInSuperview(view))
                add(view, shown, "the field, outside what holds it,");
        }
    }
};

class TextSizeTest : public shelltest::WithQt, public ScreenTour, public ::testing::WithParamInterface<TextSize> {
protected:
    TextSizeTest()
    {
        canvas.resize(375, 667);
        EXPECT_TRUE(kit::DeviceSettings::setTimeZone("Europe/Madrid"));
    }
    ~TextSizeTest() override { kit::DeviceSettings::useProcessDefaults(); }

    testsupport::TemporaryFolder pngFolder;
    shell::Scene scene{kit::Application::shared().window(), &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_P(TextSizeTest, EveryTextOfEveryScreenFitsTheViewThatShowsIt)
{
    const TextSize& size = GetParam();
    shell::DesktopLanguage language({size.language});
    ASSERT_TRUE(kit::DeviceSettings::setLocale(size.language == "ca" ? "ca_ES" : "en_US"));
    ASSERT_TRUE(kit::DeviceSettings::setTextScale(size.scale));
    int stops = 0;
    walk([&](const std::string& stop) {
        ++stops;
        std::string name = size.language + "-" + std::to_string(int(size.scale * 100)) + "-" + stop + ".png";
        // The first frame lays the rows out; rows grown for their texts show in the next.
        canvas.renderImage();
        settleScreen();
        shelltest::savePng(canvas.renderImage(), name, pngFolder.path());
        Overflows overflows;
        overflows.in(kit::Application::shared().window());
        if (auto* alert = user.presentedAlert())
            overflows.inAlert(*alert);
        for (const std::string& overflow : overflows.found)
            ADD_FAILURE() << "at " << stop << ": " << overflow << " does not fit";
    });
    EXPECT_GT(stops, 30);
}

INSTANTIATE_TEST_SUITE_P(LargeText, TextSizeTest,
                         ::testing::Values(TextSize{"en", 1.5}, TextSize{"en", 2}, TextSize{"ca", 2}),
                         [](const auto& size) { return size.param.language + std::to_string(int(size.param.scale * 100)); });

// The sign-up form at twice the text size is taller than the phone: its "Sign up" lies
// below the screen until the wheel scrolls the form, and a click then reaches it.
class TallScreenTest : public shelltest::WithQt, public ::testing::Test {
protected:
    TallScreenTest()
    {
        kit::Application::shared().reset();
        EXPECT_TRUE(kit::DeviceSettings::setTextScale(2));
        auto client = std::make_shared<kit::NavigationController>(makeNewUserScreen(recordStore));
        window.setRootViewController(client);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    ~TallScreenTest() override
    {
        kit::Application::shared().reset();
        kit::DeviceSettings::useProcessDefaults();
    }

    store::RecordStore recordStore;
    kit::Window& window = kit::Application::shared().window();
    kit::UserDriver user;
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(TallScreenTest, TheWheelScrollsAFormTallerThanThePhoneToItsLastButtonWhichAClickReaches)
{
    canvas.renderImage();
    auto* form = dynamic_cast<NewUserViewController*>(user.visibleScreen());
    ASSERT_NE(form, nullptr);
    auto* signUp = form->view().viewWithIdentifier("signUpButton");
    ASSERT_NE(signUp, nullptr);
    ASSERT_GT(shelltest::onScreen(*signUp).bottom(), 667) << "below the screen at first";
    shelltest::wheel(canvas, {187, 400}, 10);
    QRectF button = shelltest::onScreen(*signUp);
    ASSERT_LE(button.bottom(), 667) << "scrolled into sight";
    ASSERT_GE(button.top(), 64);
    shelltest::click(canvas, {button.center().x(), button.center().y()});
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() != nullptr; }, 5s));
    EXPECT_EQ(user.presentedAlert()->alertTitle(), "Check fields") << "the click reached the button it showed";
    ASSERT_TRUE(user.chooseAlertAction("OK"));

    shelltest::wheel(canvas, {187, 400}, -10);
    EXPECT_DOUBLE_EQ(shelltest::onScreen(*form->newImageView).top(), 74) << "back at the top, the photo where it was";
}

TEST(DesktopTextSizeTest, TheTextSizeFollowsTheDesktopsFontFromTheStandardElevenPointsUp)
{
    struct Case {
        double points;
        double scale;
    };
    for (Case test : {Case{9, 1}, Case{11, 1}, Case{16.5, 1.5}, Case{22, 2}, Case{40, 3}}) {
        QFont font("Sans");
        font.setPointSizeF(test.points);
        EXPECT_DOUBLE_EQ(shell::textScaleForDesktopFont(font), test.scale) << test.points << " points";
    }
    QFont pixels("Sans");
    pixels.setPixelSize(44);
    EXPECT_DOUBLE_EQ(shell::textScaleForDesktopFont(pixels), 3) << "44 pixels are 33 points";
}

}
