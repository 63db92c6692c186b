// The framework's X11 window system is declared only with its X headers: the pacer hands it the windows whose
// finished shared-memory paints are still waiting to be counted, as the framework's own frame tick does.
#if defined(__linux__)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/FramePacer.h"

#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <map>

namespace
{
class Pacer;
Pacer* pacer = nullptr;
int numUses = 0;

/** Whether the window's last shared-memory paint is still on its way to the X server, after counting those that
    arrived (the framework's frame tick does the same before it paints). */
bool paintInFlight (juce::ComponentPeer& peer)
{
#if JUCE_LINUX
    auto* x11 = juce::XWindowSystem::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    x11->processPendingPaintsForWindow (window);
    return x11->getNumPaintsPendingForWindow (window) > 0;
#else
    juce::ignoreUnused (peer);
    return false;
#endif
}

/** Looking for finished paints (and any other question to the X server) reads the events that came meanwhile into
    the X library's queue; the framework takes events in only when the connection has more to read, so a click that
    came then would wait there until the next event, which for a user who clicks and keeps still is never. */
void handOnQueuedEvents()
{
#if JUCE_LINUX
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    int queued = 0, connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
        connection = juce::X11Symbols::getInstance()->xConnectionNumber (display);
    }
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
#endif
}

class RepaintWatch final : public juce::CachedComponentImage
{
public:
    explicit RepaintWatch (juce::Component& c)
      : owner (c)
    {
    }

    // A top-level component's cached image is never asked to paint; if the component goes into a parent one day it
    // paints as it would without one.
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override { return invalidateAll(); }
    void releaseResources() override {}

private:
    juce::Component& owner;
};

class Pacer final : private juce::MultiTimer, private juce::AsyncUpdater, private juce::FocusChangeListener
{
public:
    Pacer()
    {
        restDisplays();
        juce::Desktop::getInstance().addFocusChangeListener (this);
        lastNumPeers = juce::ComponentPeer::getNumPeers();
        look();
        startTimer (lookTimer, 1000 / FramePacer::restingLookRate);
    }

    ~Pacer() override
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        cancelPendingUpdate();
        stopTimer (frameTimer);
        stopTimer (lookTimer);
        restoreDisplays();
    }

    /** A watched window asked for a repaint: a frame at once when the last one is a frame period ago, else when it
        is; asks before that frame share it. */
    void repaintAsked (bool thenOneMore = false)
    {
        asked = true;
        oneMore = oneMore || thenOneMore;
        if (isPacing())
            return;
        const auto sinceLast = (int) (juce::Time::getMillisecondCounter() - lastFrameMs);
        if (sinceLast >= framePeriodMs())
            triggerAsyncUpdate();
        else
            startTimer (frameTimer, framePeriodMs() - sinceLast);
    }

    bool isPacing() const { return isUpdatePending() || isTimerRunning (frameTimer); }
    int getFrameRate() const noexcept { return frameRate; }

private:
    enum TimerIds
    {
        frameTimer,
        lookTimer
    };

    struct OwnRate
    {
        juce::Rectangle<int> area;
        std::optional<double> rate;
    };

    bool asked = false, oneMore = false;
    juce::uint32 lastFrameMs = 0;
    int frameRate = 100;
    int lastNumPeers = 0;
    std::vector<OwnRate> ownRates;

    int framePeriodMs() const noexcept { return juce::jmax (1, 1000 / frameRate); }

    static juce::Displays& displays()
    {
        // The list is the framework's own, handed out read-only; only the rate is changed, which only the windows'
        // frame timers read.
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    }

    /** Makes every display report the resting rate, keeping its own; again after the framework read the displays
        anew (a screen or its scale changed). */
    void restDisplays()
    {
        bool changed = false;
        const std::optional<double> resting ((double) FramePacer::restingFrameRate);
        for (auto& display : displays().displays)
        {
            if (display.verticalFrequencyHz == resting)
                continue;
            const auto it = std::find_if (ownRates.begin(), ownRates.end(),
                                          [&] (const OwnRate& own) { return own.area == display.totalArea; });
            if (it != ownRates.end())
                it->rate = display.verticalFrequencyHz;
            else
                ownRates.push_back ({ display.totalArea, display.verticalFrequencyHz });
            display.verticalFrequencyHz = resting;
            changed = true;
        }
        if (! changed)
            return;

        // The framework ticks 100 Hz where a display reports no rate (or none it can use).
        frameRate = 0;
        for (const auto& own : ownRates)
        {
            const auto hz = juce::roundToInt (own.rate.value_or (0.0));
            frameRate = juce::jmax (frameRate, hz > 0 ? hz : 100);
        }
        if (frameRate <= 0)
            frameRate = 100;
    }

    void restoreDisplays()
    {
        for (auto& display : displays().displays)
            for (const auto& own : ownRates)
                if (own.area == display.totalArea)
                    display.verticalFrequencyHz = own.rate;
    }

    /** Paints what waits in every window and watches each window it has not seen; whether each one is watched. A
        window whose last paint is still on its way to the X server cannot paint yet: blocked tells of one. */
    bool paintAll (bool& blocked)
    {
        restDisplays();
        blocked = false;
        bool allWatched = true;
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        {
            auto* peer = juce::ComponentPeer::getPeer (i);
            if (peer == nullptr)
                continue;
            auto& component = peer->getComponent();
            if (component.getCachedComponentImage() == nullptr)
                FramePacer::watch (component);
            else if (! FramePacer::isWatching (component))
                allWatched = false;
            blocked = paintInFlight (*peer) || blocked;
            peer->performAnyPendingRepaintsNow();
        }
        return allWatched;
    }

    void frame()
    {
        cancelPendingUpdate();
        stopTimer (frameTimer);
        lastFrameMs = juce::Time::getMillisecondCounter();
        asked = false;
        const auto followUp = std::exchange (oneMore, false);
        bool blocked = false;
        const auto allWatched = paintAll (blocked);
        // A repaint asked for while painting gets the next frame, so does a window whose last paint was still on its
        // way. After a window came, went or took the focus one more frame follows: what comes just after (an area
        // the X server asks to have drawn again once a closed window uncovered it) is drawn then. A window the pacer
        // cannot watch gets every frame while it shows.
        if (asked || followUp || blocked || ! allWatched)
            startTimer (frameTimer, framePeriodMs());
        handOnQueuedEvents();
    }

    /** The resting look: a window that came or went, one that cannot be watched, areas the X server asked for. */
    void look()
    {
        if (isPacing())
            return handOnQueuedEvents();
        const auto numPeers = juce::ComponentPeer::getNumPeers();
        const auto windowsChanged = std::exchange (lastNumPeers, numPeers) != numPeers;
        bool blocked = false;
        if (! paintAll (blocked) || windowsChanged || blocked)
            repaintAsked (true);
        handOnQueuedEvents();
    }

    void timerCallback (int timerId) override
    {
        if (timerId == frameTimer)
            frame();
        else
            look();
    }

    void handleAsyncUpdate() override { frame(); }

    // A window that takes the focus (a menu, a dialog) may have come without a repaint in a watched one.
    void globalFocusChanged (juce::Component*) override { repaintAsked (true); }
};

bool RepaintWatch::invalidateAll()
{
    if (pacer != nullptr)
        pacer->repaintAsked();
    return true;
}
} // namespace

FramePacer::Use::Use()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (numUses++ == 0)
        pacer = new Pacer();
}

FramePacer::Use::~Use()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (--numUses == 0)
    {
        delete pacer;
        pacer = nullptr;
    }
}

bool FramePacer::isInUse()
{
    return pacer != nullptr;
}

bool FramePacer::isWatching (const juce::Component& topLevel)
{
    return dynamic_cast<RepaintWatch*> (topLevel.getCachedComponentImage()) != nullptr;
}

void FramePacer::watch (juce::Component& topLevel)
{
    if (topLevel.getCachedComponentImage() == nullptr)
        topLevel.setCachedComponentImage (new RepaintWatch (topLevel));
}

bool FramePacer::isPacing()
{
    return pacer != nullptr && pacer->isPacing();
}

bool FramePacer::hasPaintInFlight (const juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    return peer != nullptr && paintInFlight (*peer);
}

int FramePacer::getFrameRate()
{
    return pacer != nullptr ? pacer->getFrameRate() : 100;
}
