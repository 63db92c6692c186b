#include "FileListComponent.h"

namespace nyo
{
FileListComponent::FileListComponent (juce::DirectoryContentsList& listToShow)
  : juce::FileListComponent (listToShow)
{
}

void FileListComponent::mouseDown (const juce::MouseEvent& e)
{
    juce::FileListComponent::mouseDown (e);
    if (e.mods.isPopupMenu() && e.eventComponent == this)
        sendMouseClickMessage (directoryContentsList.getDirectory().getChildFile (noneFileName), e);
}
} // namespace nyo
