// What reaches the unit from knobs and sliders set up with ranges a profile must not give but might: the owner sends
// getNormalValue through the second-generation protocol over the loopback ports, and the virtual unit keeps it.

#include "WidgetTestSupport.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "support/MessageLoop.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const juce::String portName = "QOR-FX TAVO MIDI 1";

// A whole connection from the protocol to a virtual unit. The member order matters: the device
// comes from the backend, the unit sits on the device and the manager uses the backend, so each is
// built after what it needs and destroyed before it.
struct UnitLink
{
    ManualClock clock;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit unit { device };
    MidiDeviceManager manager { backend };
    std::unique_ptr<QorFxMIDIProtocol2> protocol;

    UnitLink()
    {
        // The manual clock is in place before the protocol exists, so the protocol never starts on
        // another clock.
        Clock::install (&clock);
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_MIDI_POLLING_ENABLED_CPU = 0;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        // Both directions are enabled under the name the backend's device was added with; a
        // different string would leave the unit unreached.
        manager.setMidiInputEnabled (portName, true, 1);
        manager.setMidiOutputEnabled (portName, true, 1);
        protocol = std::make_unique<QorFxMIDIProtocol2> (manager, nullptr);
        protocol->setOwner (nullptr);
    }

    ~UnitLink()
    {
        // Shut down, destroy, then let posted messages run, all while the manual clock is still
        // installed; the clock is a member and must be uninstalled before it is destroyed.
        protocol->shutDown();
        protocol.reset();
        MessageLoop::runPosted();
        Clock::install (nullptr);
    }

    /** Sends the widget's value as the effect page does and returns what the unit then holds. */
    int send (iQorFxWidget& widget, int parameter)
    {
        // Taken before sending, so that the wait below ends on a new request and not on an earlier
        // one.
        const auto before = unit.getNumRequests();
        protocol->setParameter (110, parameter, widget.getNormalValue(), true);
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return unit.getNumRequests() > before; })) << "nothing sent";
        // A counted request is not enough: the parameter is read only after the backend has
        // delivered everything.
        backend.waitUntilDelivered();
        return unit.getParameter (110, parameter);
    }
};

// Names one bad range for the trace output; the fields follow the argument order of setRange,
// whose last argument the tests fix at 1.0.
struct HostileRange
{
    const char* name;
    const char* type;
    double shownMin, shownMax, interval, realMin, realMax;
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const HostileRange hostileRanges[] = {
    { "logarithm from 0", "LOG", 0.0, 1000.0, 1.0, 0.0, 1000.0 },
    { "logarithm from below 0", "LOG", -10.0, 10.0, 0.1, -10.0, 10.0 },
    { "zero spans", "LIN", 5.0, 5.0, 0.0, 5.0, 5.0 },
    { "double logarithm from 0", "LOGLOG", 0.0, 10.0, 0.01, 0.0, 10.0 },
    { "not a number", "LIN", nan, nan, nan, nan, nan },
};
} // namespace

TEST (QorFxKnob, HostileProfileRangesSendOnlyUnitValues)
{
    UnitLink link;
    int parameter = 0;
    for (const auto& range : hostileRanges)
    {
        SCOPED_TRACE (range.name);
        auto knob = WidgetTestSupport::makeKnob();
        knob->setParameterType (range.type);
        knob->setRange (range.shownMin, range.shownMax, range.interval, range.realMin, range.realMax, 1.0);
        // The values cover both ends, the middle and, with 70000, a number above the scale; the
        // increment then tries to step past whatever the range made of it.
        for (const double value : { 0.0, 1.0, 32767.0, 65534.0, 70000.0 })
        {
            knob->setValue (value, false);
            knob->incrementValue (1);
            // Each send uses a fresh parameter number, 0 to 24 for five ranges of five values, so
            // a value left by an earlier case cannot pass for this one.
            const auto sent = link.send (*knob, parameter++);
            EXPECT_GE (sent, 0);
            EXPECT_LE (sent, 65534);
        }
    }
}

TEST (QorFxSlider, HostileProfileRangesSendOnlyUnitValues)
{
    UnitLink link;
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    int parameter = 0;
    for (const auto& range : hostileRanges)
    {
        SCOPED_TRACE (range.name);
        auto slider = WidgetTestSupport::makeSlider();
        slider->setParameterType (range.type);
        slider->setRange (range.shownMin, range.shownMax, range.interval, range.realMin, range.realMax, 1.0);
        auto& overlay = slider->getOverlay();
        // The drag ends above the overlay, inside it and below it, so both clamped ends are sent
        // as well as a position between them.
        for (const int y : { -10, 30, 200 })
        {
            overlay.mouseDown (WidgetTestSupport::mouseEvent (overlay, { 5, 60 }));
            overlay.mouseDrag (
                WidgetTestSupport::mouseEvent (overlay, { 5, y }, juce::ModifierKeys::leftButtonModifier, { 5, 60 }));
            const auto sent = link.send (*slider, parameter++);
            EXPECT_GE (sent, 0);
            // The slider's scale reaches 65535, one more than the knob's 65534.
            EXPECT_LE (sent, 65535);
        }
    }
}
