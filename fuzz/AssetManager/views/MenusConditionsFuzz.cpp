// An asset-manager skin document as a user shares it: any bytes, read as the editor reads a skin document (its text
// conversion of file bytes, then the guarded parser), as a view's document. Every MENU is built and every CONDITION
// evaluated; cycles, deep nests and endless terms must end (in a log line), whatever the document says.

#include "AssetManager/database/iDBHost.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "FuzzSupport.h"
#include "core/SettingsKeys.h"
#include "framework/GuardedXml.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
/** A view with nothing but its document. */
struct DocumentView final : iAssetListOwner
{
    juce::XmlElement* getViewXml() override { return nullptr; }
    juce::XmlElement* getCurrentTreeNodeXML() override { return nullptr; }
    void storeCurrentViewState (juce::XmlElement*, int, bool) override {}
    void setSources (const juce::String&, void*, juce::XmlElement*) override {}
    void loadViewXMLFromFavorites (const juce::File&, bool) override {}
    void clearSearchWidget (const juce::String&) override {}
    juce::XmlElement* getViewDocument() override { return document.get(); }

    std::unique_ptr<juce::XmlElement> document;
};

/** A host whose selection names items of no database. */
struct LostHost final : iDBHost
{
    AssetDB* getDataBase() override { return nullptr; }
    juce::Array<int>* getCurrentlySelectedIndexes() override { return &selection; }
    int getLastSelectedIndex() override { return 3; }
    juce::Array<int> selection { 0, 3 };
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& folder = FuzzSupport::setUpOnce();
    static const bool scratchWorkspace = [&folder]
    {
        const auto path = folder.getFullPathName().toStdString();
        std::strncpy (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, path.c_str(), sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER) - 1);
        return true;
    }();
    juce::ignoreUnused (scratchWorkspace);

    DocumentView view;
    if (size > GuardedXml::maxFileBytes)
        return 0;
    const auto text = juce::String::createStringFromData (data, static_cast<int> (size));
    if (GuardedXml::parse (text, view.document).failed())
        return 0;

    auto& mapper = *XMLFunctionMapper::getInstance();
    LostHost host;
    for (auto* group : view.document->getChildIterator())
    {
        for (auto* element : group->getChildIterator())
        {
            if (element->getTagName().equalsIgnoreCase ("MENU"))
                mapper.createMenuFromXML (element, &host, &view, 1, 1);
            else if (element->getTagName().equalsIgnoreCase ("CONDITION"))
                mapper.evaluateXMLExpression (element, &host, &view);
            for (const auto* gate : { "visible", "enabled" })
                mapper.getItemMatchesConditionFromXML (element, gate, &host, &view);
        }
    }
    return 0;
}
