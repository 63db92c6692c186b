/*
 * Exercises the strip that a view shows for progress and background colour: the colour button with
 * its swatch pop-up, and the progress bar with its cancel button. The colour tests act while the
 * pop-up is open and follow a chosen colour from the selector to the view. Most of the progress
 * tests work on a connected virtual unit: they start a bank transfer, poll the bar while the
 * message loop runs and judge what it showed. They wait for a certain text or value instead of a
 * fixed moment, and press cancel rather than let the measured transfer run to its end.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/views/Nyo_ViewportFooter.h"
#include "AssetManager/views/ToolbarFixtures.h"
#include "support/ManagedUnit.h"
#include "support/MouseEvents.h"

using namespace ToolbarFixtures;

namespace
{
/** Sixteen swatches under assorted tags, the first in full ARGB, the second with six digits only. */
juce::String sixteenSwatches (const juce::String& rowAttributes = "swatchesPerRow=\"8\" swatchHeight=\"22\"")
{
    juce::String children = "<SWATCH color=\"FF102030\"/><OTHER color=\"405060\"/>";
    // Swatch i has green i * 10 in hex: swatch 2 gets 20, hex 14, and swatch 3 gets 30, hex 1e.
    // Later checks rely on these two colours.
    for (int i = 2; i < 16; ++i)
        children += "<SWATCH color=\"FF00" + juce::String::toHexString (i * 10).paddedLeft ('0', 2) + "00\"/>";
    return "<SWATCHES " + rowAttributes + ">" + children + "</SWATCHES>";
}

struct ViewportFooterTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScriptedDialogsScope dialogs;
};

struct ProgressWidgetTest : ViewportFooterTest
{
};

/** The editor connected to a virtual unit holding 128 named presets in each bank, and a progress widget bound to the
    MIDI layer's progress once made. */
struct ProgressWidgetOnUnit : ProgressWidgetTest
{
    // Declared before the widget and so destroyed after it: the bar reads a progress variable that
    // it gets from this connection's MIDI layer.
    ManagedUnit connection;
    iQorFxMidiProtocolHost* host = nullptr;
    std::unique_ptr<Nyo_ProgressWidgetComponent> ownWidget;

    // Puts presets named P0 to P127 into slots 0 to 127 before asking for the host. A null host
    // fails here and the test body is not run, so the tests can use the pointer unchecked.
    void SetUp() override
    {
        for (int slot = 0; slot < 128; ++slot)
            connection.unit.setPresetImage (slot, AssetUtilities::getInstance()->createEmptyAsset (
                                                      SysexTypes::PRESET2, slot, "P" + juce::String (slot)));
        host = connection.midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1);
        ASSERT_NE (host, nullptr);
    }

    // Called by the tests themselves, so that a progress value can be set or a bank read before
    // the bar is bound. The fixture owns the widget; a second call would destroy the first one and
    // leave its reference dangling.
    Nyo_ProgressWidgetComponent& makeWidget()
    {
        ownWidget = std::make_unique<Nyo_ProgressWidgetComponent>();
        ownWidget->setProgressVariable (connection.midi->getProgress());
        ownWidget->setBounds (0, 0, 300, 20);
        return *ownWidget;
    }
};
} // namespace

TEST_F (ViewportFooterTest, LaysOutProgressAndColourButton)
{
    ToolbarSkin skin;
    // The pictures are in place before the footer is built, and the button's width of 14 comes
    // from the first of them.
    auto picker = AssetListFixtures::addPicture (Nyo_ViewportFooter::colourImageName, 0xffff0000, 14, 14);
    auto corner = AssetListFixtures::addPicture (Nyo_ViewportFooter::cornerImageName, 0xff00ff00, 10, 10);
    Nyo_ViewportFooter footer;
    EXPECT_EQ (footer.getBounds(), juce::Rectangle<int>());
    footer.setBounds (0, 0, 600, 24);
    auto& button = footer.getColourButton();
    EXPECT_EQ (button.getName(), "colorPicker");
    EXPECT_EQ (button.getWidth(), 14);
    // From the right edge inwards: one pixel of corner, the 14 of the button and 4 more put its
    // left side at 581.
    EXPECT_EQ (button.getPosition(), juce::Point<int> (600 - 1 - 14 - 4, 6)) << "the corner is shrunk to one pixel";
    // The bar takes the room left of the button. It is 581 - 4 = 577 wide from x 2, so it ends at
    // 579, two pixels short of the button, and it leaves 2 pixels free above and below.
    EXPECT_EQ (footer.getProgressWidget().getBounds(), juce::Rectangle<int> (2, 2, button.getX() - 4, 20));
}

TEST_F (ViewportFooterTest, ColourPickerRecoloursTheViewAtOnceAndKeepsTheLastColour)
{
    ToolbarSkin skin ({}, sixteenSwatches());
    TestAssetView view;
    view.colour = juce::Colour (0xff336699);
    Nyo_ViewportFooter footer;
    view.addAndMakeVisible (footer);
    footer.setBounds (0, 0, 600, 24);

    // Copied out inside the callback and checked afterwards, because the selector exists just as
    // long as its pop-up is open.
    juce::Colour startedWith;
    int areaHeight = -1;
    dialogs.dialogs.onShow = [&] (const ScriptedDialogs::Shown&)
    {
        auto* selector = footer.getOpenSelector();
        ASSERT_NE (selector, nullptr);
        startedWith = selector->getCurrentColour();
        areaHeight = selector->getSwatchAreaHeight();
        EXPECT_EQ (selector->getName(), "background");
        // Sent synchronously, so red has to be the first change the view records; green comes
        // later, by message.
        selector->setCurrentColour (juce::Colours::red, juce::sendNotificationSync);
        selector->setCurrentColour (juce::Colours::green); // its message is still pending when the pop-up closes
    };
    dialogs.dialogs.answer (0);
    footer.getColourButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.colour == juce::Colours::green; }));

    EXPECT_EQ (startedWith, juce::Colour (0xff336699));
    EXPECT_EQ (view.colourChanges.getFirst(), juce::Colours::red);
    // Sixteen swatches at 8 a row make 2 rows of 22 pixels, and 4 more pixels bring the area to
    // 48.
    EXPECT_EQ (areaHeight, 4 + 22 * 2);
    EXPECT_EQ (footer.getOpenSelector(), nullptr);
    ASSERT_EQ (dialogs.dialogs.lastMenu.size(), 1u);
    EXPECT_EQ (dialogs.dialogs.lastMenu[0].id, Nyo_ViewportFooter::popupItemId);
}

TEST_F (ViewportFooterTest, SwatchesComeFromTheSkinAndCannotBeChanged)
{
    ToolbarSkin skin ({}, sixteenSwatches());
    Nyo_ViewportFooter footer;
    auto selector = footer.createSelector (juce::Colours::white);
    ASSERT_EQ (selector->getNumSwatches(), 16) << "every child counts, whatever its tag";
    EXPECT_EQ (selector->getSwatchColour (0), juce::Colour (0xff102030));
    EXPECT_EQ (selector->getSwatchColour (1), juce::Colour (0x00405060)) << "six digits give a transparent colour";
    EXPECT_EQ (selector->getSwatchColour (3), juce::Colour (0xff001e00));
    // The call is accepted but changes nothing, so the colour from the skin is still there
    // afterwards.
    selector->setSwatchColour (0, juce::Colours::red);
    EXPECT_EQ (selector->getSwatchColour (0), juce::Colour (0xff102030));
}

TEST_F (ViewportFooterTest, OneClickOnASwatchTakesItsColourAndNeverSetsIt)
{
    ToolbarSkin skin ({}, sixteenSwatches());
    TestAssetView view;
    Nyo_ViewportFooter footer;
    view.addAndMakeVisible (footer);

    // Lets the callback act on the first pop-up and on no later one. A further pop-up would be a
    // menu opened by the swatch, which the count at the end would reveal.
    bool acted = false;
    dialogs.dialogs.onShow = [&] (const ScriptedDialogs::Shown&)
    {
        auto* selector = footer.getOpenSelector();
        if (selector == nullptr || std::exchange (acted, true))
            return; // a menu of the swatch, which no click should bring up
        // Sized by hand before its swatch is asked for and clicked.
        selector->setSize (Nyo_ViewportFooter::popupSize, Nyo_ViewportFooter::popupSize);
        auto* swatch = selector->getSwatchComponent (0);
        ASSERT_NE (swatch, nullptr);
        // The mouse-down alone has to choose the colour. In the framework's own selector a click
        // on a swatch opens a menu instead.
        swatch->mouseDown (mouseEventOn (*swatch, { 1.0f, 1.0f }));
        EXPECT_EQ (selector->getCurrentColour(), juce::Colour (0xff102030)) << "the first click takes the swatch";
        EXPECT_EQ (selector->getSwatchColour (0), juce::Colour (0xff102030));
    };
    dialogs.dialogs.answer (0);
    footer.getColourButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! view.colourChanges.isEmpty(); }));
    EXPECT_EQ (view.colour, juce::Colour (0xff102030));
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u) << "the selector's own pop-up only: no menu to choose from";
}

TEST_F (ViewportFooterTest, TheColourBoxTakesTheFirstClickAndClosesOnAClickOutsideIt)
{
    // The editor's own dialogs: the selector, a menu of one component of its own, opens as a call-out box, whose
    // modal loop runs until a click lands outside it.
    DialogService::install (nullptr);
    ToolbarSkin skin ({}, sixteenSwatches());
    TestAssetView view;
    view.setBounds (0, 0, 600, 400);
    // Put on the desktop and shown, because the call-out box in this test is a real one that has
    // to find its button on the screen.
    view.addToDesktop (0);
    view.setVisible (true);
    Nyo_ViewportFooter footer;
    view.addAndMakeVisible (footer);
    footer.setBounds (0, 376, 600, 24);

    bool boxShown = false, swatchTaken = false, closedByClickOutside = false;
    // Posts itself again until the selector sits in a box that is already modal, since an early
    // run may come before that. It is a std::function so that it can name itself, and it works on
    // locals of the test, so it must be finished before the test returns.
    std::function<void()> act = [&]
    {
        auto* selector = footer.getOpenSelector();
        auto* box = selector != nullptr ? selector->findParentComponentOfClass<juce::CallOutBox>() : nullptr;
        if (box == nullptr || ! box->isCurrentlyModal())
        {
            if (juce::PopupMenu::dismissAllActiveMenus())
                return; // a menu, not a box: closed so that the test ends
            juce::MessageManager::callAsync (act);
            return;
        }
        boxShown = true;
        if (auto* swatch = selector->getSwatchComponent (2))
        {
            swatch->mouseDown (mouseEventOn (*swatch, { 1.0f, 1.0f }));
            swatchTaken = selector->getCurrentColour() == selector->getSwatchColour (2);
        }
        // What the modal manager does with a click on another window while the box is modal. A click on the button
        // that opened the box closes it a little later, so the real pointer must not rest there.
        const auto pointerOnButton =
            footer.getColourButton().getScreenBounds().contains (juce::Desktop::getMousePosition());
        box->inputAttemptWhenModal();
        closedByClickOutside = pointerOnButton || ! box->isCurrentlyModal();
        // Ends the modal loop even where the click outside left the box open. Otherwise
        // buttonClicked would not return and the test would hang.
        if (box->isCurrentlyModal())
            box->exitModalState (0);
    };
    // Posted before the button is clicked, because buttonClicked runs the box's modal loop and
    // comes back after the box has closed.
    juce::MessageManager::callAsync (act);
    footer.buttonClicked (&footer.getColourButton());
    // The scripted dialogs go back in before the checks, whatever these turn out to be.
    DialogService::install (&dialogs.dialogs);

    EXPECT_TRUE (boxShown);
    EXPECT_TRUE (swatchTaken) << "the first click on a swatch takes it";
    EXPECT_TRUE (closedByClickOutside);
    EXPECT_EQ (footer.getOpenSelector(), nullptr);
    // Swatch 2 has green 2 * 10 = 20, hex 14.
    EXPECT_EQ (view.colour, juce::Colour (0xff001400));
    view.removeFromDesktop();
}

TEST_F (ViewportFooterTest, WithoutSwatchRowsTakesEightARowOf22Pixels)
{
    struct Case
    {
        const char* name;
        juce::String swatches;
        int perRow, height, area;
    };
    // The area is the rows times their height plus 4: at 8 a row 2 * 22 + 4 = 48, at 4 a row 4 *
    // 10 + 4 = 44. Attributes of 0 are treated as absent and give way to 8 and 22. Without
    // swatches the area is 0, so the extra 4 pixels go too.
    const Case cases[] = {
        { "no SWATCHES", {}, 8, 22, 0 },
        { "swatchesPerRow 0", sixteenSwatches ("swatchesPerRow=\"0\" swatchHeight=\"0\""), 8, 22, 4 + 22 * 2 },
        { "no row attributes", sixteenSwatches (""), 8, 22, 4 + 22 * 2 },
        { "4 a row, 10 high", sixteenSwatches ("swatchesPerRow=\"4\" swatchHeight=\"10\""), 4, 10, 4 + 10 * 4 },
    };
    for (const auto& c : cases)
    {
        ToolbarSkin skin ({}, c.swatches);
        Nyo_ViewportFooter footer;
        auto selector = footer.createSelector (juce::Colours::white);
        selector->setSize (300, 300);
        EXPECT_EQ (selector->getSwatchesPerRow(), c.perRow) << c.name;
        EXPECT_EQ (selector->getSwatchHeight(), c.height) << c.name;
        EXPECT_EQ (selector->getSwatchAreaHeight(), c.area) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Progress widget

TEST_F (ProgressWidgetTest, LaysOutBarAndCancelButton)
{
    auto cancel = AssetListFixtures::addPicture (Nyo_ProgressWidgetComponent::cancelImageName, 0xffff0000, 12, 10);
    Nyo_ProgressWidgetComponent widget;
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    widget.setBounds (0, 0, 300, 21);
    EXPECT_EQ (widget.getCancelButton().getName(), "Cancel");
    // The button touches the right edge, 300 - 12 = 288. Its top is worked out in whole numbers:
    // 21 / 2 is 10, less 5 and plus 2 is 7.
    EXPECT_EQ (widget.getCancelButton().getBounds(), juce::Rectangle<int> (288, 21 / 2 - 5 + 2, 12, 10));
    // The bar is 278 wide from x 4 and ends at 282, six pixels before the button. Its 17 pixels of
    // height from y 4 reach the lower edge at 21.
    EXPECT_EQ (widget.getProgressBar().getBounds(), juce::Rectangle<int> (4, 4, 300 - 12 - 10, 17));
}

TEST_F (ProgressWidgetTest, CancelWithoutATransferDoesNoHarm)
{
    // Whether or not an earlier test left a MIDI layer behind, the bar reads a progress and cancel asks no more of
    // the MIDI layer than to stop.
    const auto existed = MidiManager::getInstanceWithoutCreating() != nullptr;
    Nyo_ProgressWidgetComponent widget;
    ASSERT_NE (Nyo_ProgressWidgetComponent::currentProgress(), nullptr);
    // Brings the bar up to date at once, so the two checks below read a fresh value.
    widget.getProgressBar().pollProgress();
    EXPECT_GE (widget.getProgressBar().getCurrentValue(), 0.0);
    EXPECT_LE (widget.getProgressBar().getCurrentValue(), 1.0);
    widget.getCancelButton().triggerClick();
    MessageLoop::runPosted();
    EXPECT_EQ (MidiManager::getInstanceWithoutCreating() != nullptr, existed) << "cancel makes no MIDI layer";
}

TEST_F (ProgressWidgetOnUnit, FollowsADownloadFromTheUnitAndCancelEndsIt)
{
    auto* progress = connection.midi->getProgress();
    *progress = 0.25; // as if a transfer were under way
    auto& widget = makeWidget();
    // A bar that reset the variable while being bound would wipe out the progress of a transfer
    // already running.
    EXPECT_EQ (*progress, 0.25) << "binding the bar leaves the transfer's progress alone";
    *progress = 0.0;

    host->downloadBankFromHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            widget.getProgressBar().pollProgress();
            return widget.getProgressBar().getCurrentValue() > 0.0;
        },
        5000))
        << connection.unit.getNumRequests() << " requests, progress " << *connection.midi->getProgress() << " "
        << (void*) connection.midi->getProgress() << " " << (void*) progress;

    widget.getCancelButton().triggerClick();
    MessageLoop::runPosted();
    // Counted once the cancel has been handled. The check allows one request more, for one that
    // was already on its way.
    const auto requests = connection.unit.getNumRequests();
    MessageLoop::runFor (300);
    EXPECT_LE (connection.unit.getNumRequests(), requests + 1) << "no further requests after the cancel";
}

namespace
{
/** What the bar showed at each poll of a transfer job. */
struct BarSamples
{
    std::vector<double> values;
    juce::StringArray texts;

    // Keeps the value of each poll, so that their order can be checked, but a text just once, at
    // the place where it first appeared.
    void poll (Nyo_ProgressWidgetComponent& widget)
    {
        auto& bar = widget.getProgressBar();
        bar.pollProgress();
        values.push_back (bar.getCurrentValue());
        texts.addIfNotAlreadyThere (bar.getTextToDisplay());
    }

    /** The first value that went below the one polled before it (by more than rounding), or -1. */
    int firstDrop() const
    {
        // Starting at 1 gives each value one before it. With no samples, or a single one, the loop
        // does not run and the result is -1.
        for (size_t i = 1; i < values.size(); ++i)
            if (values[i] < values[i - 1] - 1.0e-9)
                return (int) i;
        return -1;
    }
};
} // namespace

TEST_F (ProgressWidgetOnUnit, ABankDownloadIsOneBarOverTheWholeBankWithThePresetCount)
{
    auto& widget = makeWidget();
    BarSamples samples;
    host->downloadBankFromHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            samples.poll (widget);
            // While preset 6 is being received five are in, and 5 / 128 = 3.9 percent is shown as
            // 4%.
            return samples.texts.contains ("Receiving preset 6 of 128 (4%)");
        },
        20000))
        << samples.texts.joinIntoString (" | ");
    EXPECT_TRUE (samples.texts.contains ("Receiving preset 1 of 128 (0%)")) << samples.texts.joinIntoString (" | ");
    EXPECT_EQ (samples.firstDrop(), -1) << "the bar went back at poll " << samples.firstDrop();
    EXPECT_GE (samples.values.back(), 5.0 / 128.0) << "five presets of the bank are in";
    // The upper limit, about 5.5 percent, shows that the bar runs over the whole bank: one filled
    // anew for each preset could stand anywhere up to 1.
    EXPECT_LT (samples.values.back(), 7.0 / 128.0);

    widget.getCancelButton().triggerClick();
    MessageLoop::runPosted();
    samples.poll (widget);
    // The texts with a preset count end in "%)", so one that ends in a bare "%" must be of the
    // other kind.
    EXPECT_TRUE (samples.texts[samples.texts.size() - 1].endsWith ("%"))
        << "once stopped the bar shows the protocol's own progress: " << samples.texts.joinIntoString (" | ");
    EXPECT_FALSE (samples.texts[samples.texts.size() - 1].contains ("of 128"));
}

TEST_F (ProgressWidgetOnUnit, ABankUploadFillsOneBarAndNeverEmptiesItPresetByPreset)
{
    ASSERT_TRUE (MessageLoop::runUntil ([] { return AssetManager::getInstance()->areCacheDBsLoaded(); },
                                        MessageLoop::unitCachesLimitMs));
    // An upload sends only the presets read from the unit: bank A is read into the editor's copy first.
    auto* bankA = AssetManager::getInstance()->getQorFxBankDB (0).get();
    ASSERT_NE (bankA, nullptr);
    host->downloadBankFromHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            // A finished download is not enough. Each of the 128 slots must have been read too, or
            // the upload would pass over some presets and count fewer than 128.
            if (host->isDownloadingBank())
                return false;
            for (int slot = 0; slot < 128; ++slot)
                if (bankA->isUnreadUnitSlot (slot))
                    return false;
            return true;
        },
        MessageLoop::generousLimitMs))
        << "bank A was not read whole: " << connection.unit.getNumRequests() << " requests, "
        << (host->isDownloadingBank() ? "still reading, at preset " : "no longer reading, at preset ")
        << host->getDownloadCount() << ", error \""
        << dynamic_cast<QorFxMidiProtocolHost*> (host)->getLastTransferError() << "\"";
    MessageLoop::runPosted();

    // Made after the bank has been read, so the samples belong to the upload alone.
    auto& widget = makeWidget();
    BarSamples samples;
    host->uploadQorFxBankToHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            samples.poll (widget);
            // The texts are joined because StringArray::contains compares whole entries, and the
            // percentage that follows the count is left open here.
            return samples.texts.joinIntoString ("|").contains ("Sending preset 4 of 128");
        },
        MessageLoop::generousLimitMs))
        << samples.texts.joinIntoString (" | ");
    EXPECT_TRUE (samples.texts.contains ("Sending preset 1 of 128 (0%)")) << samples.texts.joinIntoString (" | ");
    EXPECT_EQ (samples.firstDrop(), -1) << "the bar went back at poll " << samples.firstDrop();
    EXPECT_GE (samples.values.back(), 3.0 / 128.0) << "three presets of the bank are out";
    // While the fourth preset goes out, the bar lies between 3 / 128, about 0.023, and 4 / 128,
    // about 0.031.
    EXPECT_LT (samples.values.back(), 4.0 / 128.0);
    EXPECT_GE (connection.requestsOf (0x77).size(), 3u) << "the presets went out one by one";
    widget.getCancelButton().triggerClick();
    MessageLoop::runPosted();
}

TEST (TransferPosition, AJobOverSeveralBanksCountsOnFromTheBanksBefore)
{
    // The count and total describe the bank under way, bank is its index, or -1 when it is a job
    // by itself, and perBank holds what each of the three banks brings to the job.
    struct Case
    {
        const char* name;
        int count, total, bank;
        std::array<int, 3> perBank;
        int expectedCount, expectedTotal;
    };
    // Earlier banks are added to the count: with 128 presets in the first bank, preset 1 of the
    // second is 129. The total uses the running bank's own figure in place of its perBank entry,
    // so the send that leaves slots out gives 90 + 100 + 70 = 260 and a count of 90 + 2 = 92. A
    // total of 0 means no job and stays 0.
    const Case cases[] = {
        { "one bank alone", 5, 128, -1, { 128, 128, 128 }, 5, 128 },
        { "first of three", 5, 128, 0, { 128, 128, 128 }, 5, 384 },
        { "second of three", 1, 128, 1, { 128, 128, 128 }, 129, 384 },
        { "last of three", 128, 128, 2, { 128, 128, 128 }, 384, 384 },
        { "B left out", 3, 128, 2, { 128, 0, 128 }, 131, 256 },
        { "a send leaving slots out", 2, 100, 1, { 90, 0, 70 }, 92, 260 },
        { "no job", 0, 0, 1, { 128, 128, 128 }, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto [count, total] = QorFxMidiProtocolHost::positionInBanks (c.count, c.total, c.bank, c.perBank);
        EXPECT_EQ (count, c.expectedCount) << c.name;
        EXPECT_EQ (total, c.expectedTotal) << c.name;
    }
}

TEST_F (ProgressWidgetOnUnit, DownloadingAllBanksCountsEveryPresetOfEveryBank)
{
    ASSERT_TRUE (MessageLoop::runUntil ([] { return AssetManager::getInstance()->areCacheDBsLoaded(); },
                                        MessageLoop::unitCachesLimitMs));
    auto& widget = makeWidget();
    BarSamples samples;
    host->downloadAllBanks();
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            samples.poll (widget);
            return samples.texts.joinIntoString ("|").contains ("Receiving preset 3 of 384");
        },
        MessageLoop::generousLimitMs))
        << samples.texts.joinIntoString (" | ");
    EXPECT_TRUE (samples.texts.contains ("Receiving preset 1 of 384 (0%)")) << samples.texts.joinIntoString (" | ");
    // A text with "of 128" would mean that the bar had counted a single bank at some point, if
    // just for one poll.
    EXPECT_FALSE (samples.texts.joinIntoString ("|").contains ("of 128")) << samples.texts.joinIntoString (" | ");
    EXPECT_EQ (samples.firstDrop(), -1) << "the bar went back at poll " << samples.firstDrop();
    // With two presets in, the bar stands near 2 / 384 = 0.005, below the limit of 0.008. A bar
    // over one bank would already be at 2 / 128 = 0.016.
    EXPECT_LT (samples.values.back(), 3.0 / 384.0) << "the bar is over the three banks";
    // Three presets are enough for the checks. The cancel is handled by the loop before the
    // fixture takes the widget and the connection down.
    widget.getCancelButton().triggerClick();
    MessageLoop::runPosted();
}
