#pragma once

// The editor's top-level window "Qor-Edit": owns the central state object and the device manager that plays it,
// shows the editor, keeps its aspect ratio, saves and restores its bounds, the device set-up and the central state
// in the settings, and quits the application when it is closed. Message thread.

#include "framework/DialogService.h"
#include "framework/FramePacer.h"
#include "framework/MidiPortBackend.h"
#include "framework/RestingTick.h"
#include "windows/MDIPanel.h"
#include "windows/MDIPanelWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class NyoAudioFilterStreamingDeviceManager;
class iQorFxMidiProtocol;
class iQorFxMidiProtocolHost;
class QorFxComponent;
class QorFxFilter;

class WindowedMagnifierComponentPeer;

/** The main window's constrainer. Once it knows the editor's design size and the window's frame (border and title
    bar), it sizes the window so that the editor, scaled, fills the space inside the frame exactly: the width leads,
    the height when only the top or bottom border is dragged. A border dragged alone moves only itself (the
    framework's constrainer centres the window on the old one instead), and the title bar never goes above the top
    of the screen. Without a design size it is the framework's constrainer. */
class EditorWindowConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    EditorWindowConstrainer();
    void setContent (int designWidth, int designHeight, juce::BorderSize<int> frame);

    /** The window size that fits the scaled editor exactly: from the width, or from the height when heightLeads. */
    juce::Point<int> fittedSize (juce::Point<int> proposed, bool heightLeads) const;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    int designWidth = 0, designHeight = 0;
    juce::BorderSize<int> frame;
};

class StandaloneFilterWindow : public MDIPanelWindow, private juce::AsyncUpdater
{
public:
    /** Builds the window hidden; the application shows it. settings is the user settings store (not owned); midiPorts
        opens the MIDI ports (not owned; null uses the system's MIDI service). */
    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings,
                            MidiPortBackend* midiPorts = nullptr);

    /** Shuts the MIDI layer and the foot-controller merge down, stops the clock, saves the bounds, the device set-up
        and the central state; the merge objects go before the ports they are bound to. */
    ~StandaloneFilterWindow() override;

    /** Shows the MIDI settings ("MIDI Settings") modally over this window, on this window's ports, and deletes them
        when the window closes. */
    void showAudioSettingsDialog();

    /** Resizes the window to the editor's design size (scaled by the current zoom when zoom is true), fixes the
        aspect ratio to the new size, and undocks the window when it is docked. */
    void resetSize (bool zoom) override;

    /** The docking code docks this window whole and puts it back on the desktop when its document closes. */
    bool isMainWindow() const noexcept override { return true; }

    /** Ctrl+M reaches the editor's shortcut when the editor itself has no keyboard focus. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Asks first while a transfer to or from the unit runs; "Quit" stops the transfers. */
    void closeButtonPressed() override;

    /** A download or upload with the unit is under way: on the wire, or a job of the transfer host. */
    static bool isTransferRunning();

    /** The same decision for a given protocol and host (either may be null). First generation: only a dump being
        received or an upload counts, not a reply to a single request. Second generation: an upload, or a job of the
        host, which moves one item per request. */
    static bool isTransferRunning (iQorFxMidiProtocol* protocol, iQorFxMidiProtocolHost* host);

    /** What closing does once it may: quit the application. Tests put their own action in; an empty one puts the
        application's quit back. */
    static void setQuitAction (std::function<void()> action);

    /** The user settings the window reads and writes. */
    juce::PropertySet* getGlobalSettings() const noexcept { return settings; }

    QorFxComponent* getEditor() const noexcept;
    WindowedMagnifierComponentPeer* getMagnifier() const noexcept { return magnifier; }
    QorFxFilter* getFilter() const noexcept { return filter.get(); }
    NyoAudioFilterStreamingDeviceManager* getDeviceManager() const noexcept { return deviceManager.get(); }

    /** The window bounds to restore from stored values (-100 for a position never stored), kept inside
        userArea: a stored size that does not fit, or is below a quarter of the design size, gives the design size
        (scaled down to fit when needed); a missing position centres the window, and a stored one is moved so the
        whole window lies in the area. Computed without overflow for any stored values. */
    static juce::Rectangle<int> fitStoredBounds (int x, int y, int width, int height, int designWidth, int designHeight,
                                                 juce::Rectangle<int> userArea);

    /** A stored position brought onto screens (the bounds of every display), so that the framework's search for the
        display nearest to it never overflows: it works out distances in int. */
    static juce::Point<int> storedPositionOnScreens (int x, int y, juce::Rectangle<int> screens);

    /** Whether the start drives processing from the internal clock ("useTimerDevice") rather than the saved audio
        device: read from these settings, which the settings manager loads only later in the start; the current
        setting without any. */
    static bool usesInternalClock (const juce::PropertySet* settings);

    /** The period of the status timer: twice the GUI update rate. */
    static int getStatusTimerIntervalMs() noexcept;
    /** Whether the status timer runs: every second tick of the shared tick at the GUI update rate, on which the
        control strip's LEDs tick too, so the two wake the editor together. While no unit is connected it rests after
        a status tick that changed nothing, until the status line or the connection changes, or the window is resized
        or docked. */
    bool isStatusTicking() const noexcept { return statusTick.isTicking(); }
    /** How many wakes reached the status tick. */
    int getStatusTickWakes() const noexcept { return statusTick.getWakeCount(); }

    static constexpr int statusTimerId = 999;

    void timerCallback (int timerId) override;

    /** A size given by the window manager rather than through the border is fitted to the editor again (after the
        event), keeping the top-left corner. */
    void resized() override;
    /** Docked, the window shows no title bar of its own (its panel window has one) and remembers the zoom it had on
        the desktop, which it takes again when it comes back. */
    void parentHierarchyChanged() override;
    /** On the desktop and on its own (not on its way into a panel), the window's place is remembered. */
    void moved() override;
    /** Back from a panel whose window closed: the bounds the window had before it was docked, moved into the screen
        when they no longer lie on it. */
    void returnToOwnPlace() override;
    /** Where the window stood on its own before it was docked; empty while it is not docked. */
    juce::Rectangle<int> getBoundsBeforeDocking() const noexcept { return boundsBeforeDocking; }

    EditorWindowConstrainer& getEditorConstrainer() noexcept { return constrainer; }
    /** Once this window is showing, shows the messages its start held back, over it (asynchronously). */
    void showStartUpMessages();

private:
    void handleAsyncUpdate() override;
    juce::Rectangle<int> fittedBounds() const;
    void rememberOwnBounds();
    /** Writes the window's bounds into the settings. */
    void storeBounds();
    /** Writes what the window keeps in the settings: its bounds (without the tuner strip, which it folds), the audio
        and MIDI setup and the central state. */
    void storeState();
    /** Saves the settings and the MIDI log while the window is still up, showing a failure over it. */
    void saveBeforeQuit();
    /** Returns whether the ratio changed or the status line was painted. */
    bool updateAspectRatio();
    /** The status timer's work on the shared tick; whether it found something new or has to come back. */
    bool tickStatus();
    void deleteFilter();
    std::unique_ptr<juce::XmlElement> createDeviceStateXml() const;

    // The editor's windows paint on the pacer's frames, which stop while nothing changes: made before any of them.
    FramePacer::Use framePacer;
    juce::PropertySet* settings = nullptr;
    // The start's messages (a missing profile, a damaged configuration or skin), kept until this window is on the
    // screen and then shown over it.
    std::unique_ptr<DialogService::MessageHold> startUpMessages;
    WindowedMagnifierComponentPeer* magnifier = nullptr; // the content: owned by the window, it owns the editor
    std::unique_ptr<MidiPortBackend> ownMidiPorts;
    std::unique_ptr<QorFxFilter> filter;
    std::unique_ptr<NyoAudioFilterStreamingDeviceManager> deviceManager;
    std::unique_ptr<juce::XmlElement> savedAudioSetup; // the audio attributes of the saved set-up
    EditorWindowConstrainer constrainer;
    int ownTitleBarHeight = 0; // the title bar's height on the desktop
    double desktopZoom = 0.0;  // while docked: the zoom the window had on the desktop, else 0
    juce::Rectangle<int> ownBounds;           // the last bounds the window had on the desktop on its own
    juce::Rectangle<int> boundsBeforeDocking; // while docked: ownBounds as docking found them
    juce::String shownStatus;  // the connection status the title bar last showed
    RestingTick statusTick;
    int statusTicks = 0;           // ticks of statusTick: the status timer runs on every second one
    bool statusShowedNews = false; // the last status timer changed the ratio or painted the status line

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};
