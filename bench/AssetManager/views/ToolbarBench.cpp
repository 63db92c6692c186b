// The toolbars of an asset-manager view: four toolbars of sixteen items (buttons, a search field, spacers) as the
// shipped skin arranges them, built and laid out; then laid out again at widths that wrap them into one, two and
// three rows, as a view being resized does.

#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "AssetManager/views/iAssetView.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String button (const juce::String& name, const juce::String& type = "IMAGE_BUTTON")
{
    return "<WIDGET name=\"" + name + "\" type=\"" + type + "\" text=\"" + name + "\" function=\"REFRESH_VIEW\"/>";
}

// A toolbar entry holds no button itself: it names a widget declared under WIDGETS, so the name
// must match one given to button() or the SEARCH field.
juce::String item (const juce::String& name, const juce::String& size = "AUTO")
{
    return "<WIDGET widget=\"" + name + "\" widgetSize=\"" + size + "\"/>";
}

// Builds the whole skin document in memory, so the layout timed does not depend on a skin file.
// The view names the toolbar "group", which in turn names the four toolbars that hold the items.
std::unique_ptr<juce::XmlElement> toolbarDocument()
{
    juce::String widgets;
    for (auto* name : { "BACK", "FORWARD", "UP", "REFRESH", "LIST", "TABLE", "TREE", "FAVORITES", "CANCEL", "FILTER",
                        "CLEAR" })
        widgets += button (name);
    for (auto* name : { "FILE", "EDIT", "VIEW" })
        widgets += button (name, "TEXT_BUTTON");
    widgets += "<WIDGET name=\"SEARCH\" type=\"TEXT_EDITOR_SINGLE_LINE\"/>";

    const juce::String toolbars =
        "<TOOLBAR name=\"group\"><TOOLBAR toolbar=\"navigation\"/><TOOLBAR toolbar=\"menus\"/>"
        "<TOOLBAR toolbar=\"modes\"/><TOOLBAR toolbar=\"search\"/></TOOLBAR>"
        "<TOOLBAR name=\"navigation\"><SPACER widgetSize=\"4\"/>"
        + item ("BACK") + item ("FORWARD") + item ("UP") + "<SPACER widgetSize=\"4\"/>" + item ("REFRESH")
        + "<SEPARATOR/></TOOLBAR><TOOLBAR name=\"menus\">" + item ("FILE", "46") + item ("EDIT", "46")
        + item ("VIEW", "46") + "<SEPARATOR/></TOOLBAR><TOOLBAR name=\"modes\">" + item ("LIST") + item ("TABLE")
        + item ("TREE") + "<SPACER widgetSize=\"4\"/>" + item ("FAVORITES") + item ("CANCEL")
        + "<SEPARATOR/></TOOLBAR><TOOLBAR name=\"search\"><FLEXIBLE_SPACER/>" + item ("FILTER")
        + item ("SEARCH", "160,300") + item ("CLEAR") + "</TOOLBAR>";

    return juce::parseXML ("<QMSKIN><WIDGETS>" + widgets + "</WIDGETS><TOOLBARS>" + toolbars
                           + "</TOOLBARS><VIEWS><VIEW name=\"DEFAULT\"><TOOLBARS toolbar=\"group\" "
                             "defaultDepth=\"24\"/></VIEW></VIEWS></QMSKIN>");
}

// The smallest view that can host the toolbar manager: it hands over the skin document and answers
// the widget callbacks with fixed values. A Skin must be alive first, because the document is read
// from SkinManager.
struct BenchView : juce::Component, iAssetView
{
    BenchView()
    {
        addAndMakeVisible (manager);
        setSize (1040, 768);
    }

    juce::XmlElement* getViewDocument() const override { return SkinManager::getInstance()->getQMXML(); }
    juce::XmlElement* getViewXml() override
    {
        // Neither lookup is checked for null, so the installed document must have a VIEWS element;
        // its first VIEW child is the one used.
        return getViewDocument()->getChildByName ("VIEWS")->getChildByName ("VIEW");
    }
    void runWidgetCommand (const juce::XmlElement&, juce::Button*) override {}
    bool isWidgetToggled (const juce::XmlElement&) override { return false; }
    juce::Colour getViewColour() const override { return juce::Colours::grey; }
    void setColor (juce::Colour) override {}

    // The name must match the toolbar that the document's VIEW refers to.
    Nyo_ViewportToolbarManager manager { false, "group" };
};

// Swaps the benchmark's document into the shared SkinManager for its lifetime. Declare it before
// any view: locals are destroyed in reverse order, so the views go while the document is still
// there.
struct Skin
{
    Skin()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        auto* skins = SkinManager::getInstance();
        // Moved out before the next assignment, which would otherwise destroy the document that
        // was there.
        saved = std::move (skins->qmXML);
        skins->qmXML = toolbarDocument();
    }
    ~Skin()
    {
        SkinManager::getInstance()->qmXML = std::move (saved);
        SkinableComponentList::deleteInstance();
    }
    std::unique_ptr<juce::XmlElement> saved;
};

void BM_ToolbarBuildAndLayout (benchmark::State& state)
{
    Skin skin;
    for (auto _ : state)
    {
        // Made inside the loop, so the time covers construction, layout and the view's
        // destruction.
        BenchView view;
        view.manager.setBounds (0, 0, 1040, 0);
        benchmark::DoNotOptimize (view.manager.getRowCount());
    }
}
BENCHMARK (BM_ToolbarBuildAndLayout)->Unit (benchmark::kMicrosecond);

void BM_ToolbarRelayout (benchmark::State& state)
{
    Skin skin;
    BenchView view;
    const int widths[] = { 1040, 520, 300 };
    int next = 0, rows = 0;
    for (auto _ : state)
    {
        view.manager.setBounds (0, 0, widths[next], 0);
        // Steps 0, 1, 2, 0, so each width differs from the one before; JUCE skips resized() when
        // the size is unchanged.
        next = (next + 1) % 3;
        rows += view.manager.getRowCount();
    }
    // A mean over the widths: rows of 1, 2 and 3 give 6 / 3 = 2, while a fourth iteration back at
    // 1 row gives 7 / 4 = 1.75.
    state.counters["rowsPerLayout"] = benchmark::Counter ((double) rows / (double) state.iterations());
}
BENCHMARK (BM_ToolbarRelayout)->Unit (benchmark::kMicrosecond);
} // namespace
