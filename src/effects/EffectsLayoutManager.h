#pragma once

// The effect editor's page of parameter widgets. EffectsLayoutManager turns the selected block's entry of the model
// configuration ("EffectLayouts" > "EditorControls" > "EffectVariants" > "EffectVariant" > "Page") and the skin's
// "EffectLayout", "PageLayout" and "WidgetStyle" elements into child widgets, writes every user edit into the unit
// model and sends it to the unit, refreshes the widgets from the model, follows modifiers and meters and, on the
// second generation, can poll the unit for the page's parameters. The panel that holds it (its Owner) lends it the
// header's type, subtype, X/Y and library widgets. Message thread only: construction, skin and protocol changes, every
// change and timer callback.

#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolClient.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
#include <vector>

class ConfigManager;
class ProfileManager;
class QorFxDisplayMenu;
class QorFxFilter;
class QorFxGraph;
class QorFxMeter;
class QorFxToggleButton;
class SkinManager;
class TMidiFunctor;
class iQorFxWidget;
struct ParameterInfo;

namespace PROTOCOL1
{
struct GRAPH;
struct MODIFIER;
} // namespace PROTOCOL1
namespace PROTOCOL2
{
struct GRAPH;
struct MODIFIER;
} // namespace PROTOCOL2

class EffectsLayoutManager : public juce::Component,
                             public juce::ChangeListener,
                             public juce::Button::Listener,
                             public juce::MultiTimer,
                             public iSkinableComponent,
                             public iQorFxMidiProtocolClient
{
public:
    /** Why an effect is loaded; on the second generation it decides whether the unit is asked for the effect's type
        before the page is built. */
    enum PollingSources
    {
        kSource_None = 0,     // construction, skin or configuration change, re-selection
        kSource_New = 1,      // the grid placed a block
        kSource_Selected = 2, // the grid selected a block
        kSource_Pasted = 3    // a block was pasted
    };

    /** The panel that holds the layout manager: the effect-type header's widgets it lends. Any of them may be null
        (a skin without them); the layout manager then skips what needs it. */
    struct Owner
    {
        virtual ~Owner() = default;
        virtual QorFxDisplayMenu* getTypeMenu() = 0;
        virtual QorFxDisplayMenu* getSubtypeMenu() = 0;
        virtual QorFxDisplayMenu* getLibraryMenu() = 0;
        virtual QorFxToggleButton* getXYButton() = 0;
        /** Brings the header's library and global-block widgets in line with the current effect. */
        virtual void updateGlobalAndLibraryWidgets() = 0;
    };

    /** Timer ids of the MultiTimer base. */
    enum TimerIds
    {
        pollStepTimer = 0,     // 1 ms (733 ms after a menu change): one polling step
        pollRequestTimer = 1,  // pollRate ms: asks the unit for pollParameterId
        typeRequestTimer = 2,  // 666 ms: asks the unit for the effect's type, then loads the variant
        pollResumeTimer = 4,   // 600 ms after an edit: resumes polling
        refreshTimer = 5,      // 333 ms: refresh from the unit model after an edit
        graphTimer = 6,        // 500 ms (5000 ms): recomputes and redraws the page's graph
        looperTimer = 7,       // 500 ms: keeps the looper's display state and refreshes the page
        secondValueTimer = 8,  // 100 ms: sends the second value of secondParameterWidget
        syncedSecondTimer = 9, // 100 ms: sends 0 as the second value of secondParameterWidget
        pollRetryTimer = 10    // an unanswered poll request: repeat it once, then end the pass
    };

    static constexpr int refreshDelayMs = 333;
    static constexpr int graphPeriodMs = 500;
    static constexpr int looperPeriodMs = 500;
    static constexpr int secondValueDelayMs = 100;
    static constexpr int typeRequestDelayMs = 666;
    static constexpr int pollResumeDelayMs = 600;
    static constexpr int menuPollDelayMs = 733;
    static constexpr int pollReplyTimeoutMs = 1000;

    /** Registers with the protocol-clients registry and listens to the unit's protocol, the filter, the
        configuration manager and the modifier relay. Starts no timer. */
    EffectsLayoutManager (QorFxFilter* filter, ConfigManager* configManager, SkinManager* skinManager);
    ~EffectsLayoutManager() override;

    //==================================================================================================================
    // Loads

    /** Selects the effect, its layout and its first variant, fills the owner's menus and builds a page (or, when the
        unit is asked for the type first, starts the type request). */
    void loadLayoutForEffectID (unsigned effectId, PollingSources source);

    /** Shows a page of the variant with this index (the first variant when there is none such); reopens the page last
        chosen with a tab for the current effect when the variant has it. The second argument has no effect. */
    void loadLayoutForVariant (int variantIndex, bool);

    /** Builds the named page of the current variant (falls back as the page rules say; stays empty without one). */
    void loadLayoutForPage (const juce::String& pageName);

    /** The effect type number of an effect id from the configuration's effect pool; -1 when absent. */
    int getEffectTypeByID (unsigned effectId);
    /** Sets typeName to the pool's type name of the effect, "Dummy" when absent; returns the type number or -1. */
    int getEffectTypeByID (unsigned effectId, juce::String& typeName);

    //==================================================================================================================
    // Value sync

    /** Refreshes the page's widgets from the unit model; with pollIdle set only the changed ones, which are then sent
        to the unit while the preset is edited. The argument has no effect. */
    void updateParametersFromFilter (void* = nullptr);

    /** One step of a polling pass; -1 starts or continues a pass without a reply. */
    void updateParametersFromHardware (int parameterId);

    /** Full refresh (tempo change): sets every widget from the model and sends nothing. Nothing before a page. */
    void updateGUI();

    void updateParametersFromModifier (PROTOCOL1::MODIFIER* modifiers);
    void updateParametersFromModifier2 (PROTOCOL2::MODIFIER* modifiers);
    void updateMeterFromFilter (QorFxMeter* meter);

    //==================================================================================================================
    // Component, listeners, timers, skin and protocol callbacks

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** A tab button: remembers its page for the current effect and builds it. */
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    /** Re-reads the skin's layout elements; forgets the elements of the released skin. Builds no page. */
    void changeSkinCallback() override;
    /** Listens to the new protocol object and stops listening to the old one. */
    void changeMidiCallback() override;
    /** The connection manager deletes its protocol objects: stops listening, forgets the protocol and ends a polling
        pass or type request under way (nothing is left to answer it). */
    void midiReleased() override;

    //==================================================================================================================
    // State the panel and tests read

    bool isPollIdle() const noexcept { return pollIdle; }
    void setPollIdle (bool idle) noexcept { pollIdle = idle; }
    bool isPageBuilt() const noexcept { return pageBuilt; }
    bool isPollActive() const noexcept { return pollActive; }
    bool isPollingEnabled() const noexcept { return pollingEnabled; }
    bool isAwaitingTypeReply() const noexcept { return awaitingTypeReply; }
    bool isPollOnEdit() const noexcept { return pollOnEdit; }
    int getCurrentEffectId() const noexcept { return currentEffectId; }
    int getCurrentEffectType() const noexcept { return currentEffectType; }
    int getPollParameterId() const noexcept { return pollParameterId; }
    int getSubtypeParameterId() const noexcept { return subtypeParameterId; }
    int getSubtypeValue() const noexcept { return subtypeValue; }
    PollingSources getPollingSource() const noexcept { return pollingSource; }
    const juce::String& getLayoutName() const noexcept { return layoutName; }
    const juce::String& getVariantName() const noexcept { return variantName; }
    const juce::String& getMonitorName() const noexcept { return monitorName; }
    QorFxGraph* getMonitorGraph() const noexcept { return monitorGraph; }
    /** Whether the page's graph has a curve of the unit model to draw (a graph without one stays empty). */
    bool hasMonitorCurve() const noexcept { return monitorGraph != nullptr && monitorGraphData != nullptr; }
    const juce::StringArray& getLastPageNames() const noexcept { return lastPageNames; }
    const juce::XmlElement* getEffectLayoutElement() const noexcept { return effectLayoutElement; }
    const juce::XmlElement* getWidgetStyleElement() const noexcept { return widgetStyleElement; }
    const juce::XmlElement* getVariantElement() const noexcept { return variantElement; }
    iQorFxMidiProtocol* getProtocol() const noexcept { return protocol; }
    const juce::Image& getBackgroundImage() const noexcept { return backgroundImage; }
    juce::Point<int> getBackgroundPosition() const noexcept { return { backgroundX, backgroundY }; }
    bool getShowPresenceLabel() const noexcept { return showPresenceLabel; }
    void setShowPresenceLabel (bool show) noexcept { showPresenceLabel = show; }

    /** The page's parameter widgets in child order. */
    juce::Array<iQorFxWidget*> getPageWidgets() const;

    /** Whether a subtype list ("1,2") holds a value's decimal text exactly. */
    static bool subtypeListHolds (const juce::String& list, int value);

private:
    Owner* resolveOwner();
    void readSkinElements();
    /** Finds every layout element again by name in the documents in use now, so that nothing points into a skin or
        configuration that was replaced; clears what the new documents lack. */
    void resolveElements();
    void resetLastPageNames();
    void clearPage();
    void showNoPage();
    /** The stored words of a second-generation block's parameters (empty for no block). */
    std::vector<int> storedWords (int effectId) const;
    void sendTypeChangeResets (int typeParameterId);
    void resetPollingToIdle();
    void listenToOwnerMenus();
    void stopListeningToOwnerMenus();

    // Page building
    const juce::XmlElement* choosePage (const juce::String& pageName) const;
    bool buildTabRow (const juce::String& pageName, juce::String& pageMonitor);
    void buildSections (const juce::XmlElement& page, const juce::XmlElement& pageLayout, const juce::String& pageName);
    void buildGraph (const juce::XmlElement& pageLayout, const juce::String& monitor);
    void buildControl (const juce::XmlElement& control, int effectId, const juce::String& typeName, int& x, int y,
                       int columnStep);
    void attachModifier (iQorFxWidget& widget, int effectId, int modifierId, int parameterId);
    bool lookUpParameter (const juce::String& typeName, const juce::String& parameterName, ParameterInfo& info);

    // Sync
    void handleProtocolMessage();
    void menuSend (QorFxDisplayMenu& menu);
    void widgetEdit (iQorFxWidget& widget, bool fromHeaderMenu);
    void sendEdit (iQorFxWidget& widget, int effect, int parameter, int normalValue, float oldValue, bool synced,
                   bool fromHeaderMenu);
    void afterDispatch (juce::ChangeBroadcaster* source, bool sourceIsWidget);
    bool protocolIsFree();
    int targetEffectFor (iQorFxWidget& widget);
    void recomputeGraphAndDraw();

    // Polling
    void startPollingPass (int delayMs);
    void finishPollingPass();
    void requestPolledParameter();
    /** The type could not be asked for: build the variant the type menu shows and start polling. */
    void settleVariantWithoutReply();
    int typeParameterIdFor (int typeNumber) const;

    // Fields
    bool pollIdle = false;
    ConfigManager* configManager = nullptr;
    SkinManager* skinManager = nullptr;
    iQorFxMidiProtocol* protocol = nullptr;
    ProfileManager* profileManager = nullptr;
    juce::String layoutName, variantName;
    bool pageBuilt = false;
    juce::String monitorName;
    QorFxGraph* monitorGraph = nullptr; // owned; one of the children
    int currentEffectId = -1;
    int currentEffectType = -1;
    int lastChangedParameterId = -1;
    std::vector<int> typeChangeBefore; // a block's stored words just before a header menu changed its type
    int pollParameterId = -1;
    int pollReceived = -1;
    int pollRemaining = -1;
    int pollWidgetCount = -1;
    int lastSelectedEffectId = -1;
    bool pollOnEdit = false;
    iQorFxMidiProtocol::PARAMETERINFO lastParameterReply {};
    iQorFxWidget* secondParameterWidget = nullptr;
    bool showPresenceLabel = true;
    QorFxFilter* filter = nullptr;
    juce::Image backgroundImage;
    int backgroundX = 0, backgroundY = 0;
    void* monitorGraphData = nullptr; // a PROTOCOL1::GRAPH or PROTOCOL2::GRAPH of the unit model, by generation
    std::unique_ptr<TMidiFunctor> lastControllerFunctor;
    juce::StringArray lastPageNames;
    int subtypeValue = -1;
    int subtypeParameterId = -1;
    bool pollDue = false;
    bool pollingEnabled = false;
    bool awaitingTypeReply = false;
    PollingSources pollingSource = kSource_None;
    juce::String subtypeParameterPage;
    const juce::XmlElement* variantsElement = nullptr;
    const juce::XmlElement* variantElement = nullptr;
    const juce::XmlElement* effectLayoutsElement = nullptr;
    const juce::XmlElement* widgetStylesElement = nullptr;
    const juce::XmlElement* pageLayoutsElement = nullptr;
    const juce::XmlElement* effectLayoutElement = nullptr;
    const juce::XmlElement* widgetStyleElement = nullptr;
    int variantIndex = 0; // of variantElement among the children of variantsElement
    std::vector<int> pollFlags;
    int pollRate = 1;
    bool pollActive = false;
    int polledEffectId = -1;
    int pollRetries = 0;             // repeats of the outstanding request
    juce::CriticalSection graphLock; // stands in for the model lock when no filter is given

    /** One of the owner's menus or its X/Y button that this object listens to. */
    struct ListenedWidget
    {
        juce::Component::SafePointer<juce::Component> component; // null once the owner deleted it
        juce::ChangeBroadcaster* broadcaster = nullptr;
    };
    juce::Array<ListenedWidget> ownerBroadcasters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsLayoutManager)
};
