#pragma once

// An in-process stand-in for the system's MIDI service. Each device added here shows up as an input and an output
// of the same name. What the editor sends to the output reaches the device's far end at once, on the sending
// thread, packet by packet, stamped with the time of the injectable clock; what the far end sends is delivered to
// the editor's input of that name on the loopback's own thread, as the system's MIDI input thread would.

#include "framework/MidiPortBackend.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class LoopbackMidiPortBackend final : public MidiPortBackend
{
public:
    /** One packet that the editor sent, with the clock's time when it was handed over. */
    struct Packet
    {
        std::vector<uint8_t> bytes;
        double timeMs = 0.0;
    };

    /** The far end of one device: what sits behind its ports. Lives as long as the backend. */
    class Device
    {
    public:
        /** Called on the editor's sending thread for every packet sent to this device's output. */
        void setPacketHandler (std::function<void (const uint8_t* data, int numBytes)> handler);

        /** Queues bytes for the editor's input of this device; they arrive on the loopback's thread. Any thread. */
        void send (const void* data, int numBytes);
        void send (const std::vector<uint8_t>& bytes) { send (bytes.data(), (int) bytes.size()); }

        /** Every packet received so far, in order. */
        std::vector<Packet> getPackets() const;
        void clearPackets();

        const juce::String& getName() const noexcept { return name; }

    private:
        friend class LoopbackMidiPortBackend;
        Device (LoopbackMidiPortBackend& ownerToUse, juce::String nameToUse);

        LoopbackMidiPortBackend& owner;
        const juce::String name;
        mutable juce::CriticalSection lock;
        std::function<void (const uint8_t*, int)> packetHandler;
        std::vector<Packet> packets;
        bool present = true;

        JUCE_DECLARE_NON_COPYABLE (Device)
    };

    LoopbackMidiPortBackend();
    ~LoopbackMidiPortBackend() override;

    /** Adds (or finds) the device of that name; its ports are listed from now on. */
    Device& addDevice (const juce::String& name);

    /** Unplugs or plugs a device: an unplugged device is not listed and its ports do not open. */
    void setDevicePresent (const juce::String& name, bool present);

    /** Holds back what the far ends send: each run of bytes reaches the editor's input delayMs after it was queued,
        as from a unit that answers slowly (0, the default, delivers at once). Any thread. */
    void setDeliveryDelayMs (int delayMs);

    /** Waits until every byte queued by the far ends has been delivered (or timeoutMs passed). */
    bool waitUntilDelivered (int timeoutMs = 5000);

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Input> openInput (const juce::String& name, InputHandler& handler) override;
    std::unique_ptr<Output> openOutput (const juce::String& name) override;

private:
    class LoopbackInput;
    class LoopbackOutput;
    class DeliveryThread;

    void queueForInput (const juce::String& name, const void* data, int numBytes);
    int deliverPending(); // delivers every run that is due; returns the ms until the next one is
    void inputClosed (LoopbackInput* input);

    juce::CriticalSection devicesLock;
    std::map<juce::String, std::unique_ptr<Device>> devices;

    juce::CriticalSection deliveryLock; // held while an input is handed bytes, so closing waits for it
    std::map<juce::String, LoopbackInput*> openInputs;

    juce::CriticalSection queueLock;
    struct Queued
    {
        juce::String name;
        std::vector<uint8_t> bytes;
        double dueMs = 0.0;
    };
    std::deque<Queued> queue;
    std::atomic<int> deliveryDelayMs { 0 };
    int deliveriesInFlight = 0;
    juce::WaitableEvent queueFilled, queueEmptied { true };
    std::unique_ptr<DeliveryThread> thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopbackMidiPortBackend)
};
