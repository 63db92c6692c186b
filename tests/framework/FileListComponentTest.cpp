#include "framework/FileListComponent.h"

#include "ChooserTestFolder.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
struct ClickRecorder : juce::FileBrowserListener
{
    void selectionChanged() override {}
    void fileClicked (const juce::File& file, const juce::MouseEvent&) override { clicked.add (file); }
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}
    juce::Array<juce::File> clicked;
};

juce::MouseEvent clickOn (juce::Component& target, juce::ModifierKeys mods)
{
    return mouseEventOn (target, { 10.0f, 190.0f }, mods); // below the rows
}
} // namespace

TEST (FileChooserList, APopupClickBelowTheRowsIsAClickOnNone)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    folder.file ("a.syx");
    juce::TimeSliceThread thread ("test list");
    thread.startThread();
    {
        juce::DirectoryContentsList contents (nullptr, thread);
        contents.setDirectory (folder.root, true, true);
        nyo::FileListComponent list (contents);
        list.setSize (300, 200);
        ClickRecorder recorder;
        list.addListener (&recorder);

        const std::pair<juce::ModifierKeys, int> cases[] = {
            { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 },
            { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0 },
        };
        for (const auto& [mods, clicks] : cases)
        {
            recorder.clicked.clear();
            list.mouseDown (clickOn (list, mods));
            ASSERT_EQ (recorder.clicked.size(), clicks);
            if (clicks == 1)
            {
                EXPECT_EQ (recorder.clicked[0].getFileName(), "<none>");
                EXPECT_TRUE (nyo::FileListComponent::isNoneFile (recorder.clicked[0]));
            }
        }
        list.removeListener (&recorder);
    }
    thread.stopThread (2000);
}
