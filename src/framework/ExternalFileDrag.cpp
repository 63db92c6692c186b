/*
 * Turns absolute paths into percent-encoded file URIs and starts the window system's file drag
 * with them. handToDesktop runs each path through toFileUri, drops empty and repeated results, and
 * needs a dragging mouse and a component with a window before it calls JUCE.
 */
#include "ExternalFileDrag.h"

namespace ExternalFileDrag
{
juce::String toFileUri (const juce::String& absolutePath)
{
    if (! juce::File::isAbsolutePath (absolutePath) || ! absolutePath.startsWithChar ('/'))
        return {};

    juce::String uri ("file://");
    const auto* utf8 = absolutePath.toRawUTF8();
    for (size_t i = 0; utf8[i] != 0; ++i)
    {
        // Unsigned, since a negative char would turn into eight hex digits: "é" is C3 A9 and
        // becomes %C3%A9, a blank becomes %20.
        const auto byte = static_cast<unsigned char> (utf8[i]);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-'
            || byte == '.' || byte == '_' || byte == '~' || byte == '/')
            uri << static_cast<char> (byte);
        else
            uri << '%' << juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
    }
    return uri;
}

bool handToDesktop (const juce::StringArray& files, bool canMoveFiles, juce::Component* source)
{
    juce::StringArray uris;
    for (const auto& file : files)
        if (const auto uri = toFileUri (file); uri.isNotEmpty())
            uris.addIfNotAlreadyThere (uri);

    if (uris.isEmpty() || juce::Desktop::getInstance().getNumDraggingMouseSources() == 0)
        return false;

    if (source == nullptr)
        if (auto* dragging = juce::Desktop::getInstance().getDraggingMouseSource (0))
            source = dragging->getComponentUnderMouse();
    if (source == nullptr || source->getPeer() == nullptr)
        return false;

    return juce::DragAndDropContainer::performExternalDragDropOfFiles (uris, canMoveFiles, source);
}
} // namespace ExternalFileDrag
