/*
 * Carries MIDI bytes between the editor's ports and simulated devices inside the process. Outgoing
 * packets are recorded and handed to the device's handler on the sender's thread; incoming runs go
 * through one queue to a delivery thread, which looks up the open input by name and pushes the
 * bytes through its assembler. Separate locks guard the devices, the open inputs and the queue,
 * and no method here takes two of them itself. deliveryLock is held while an input's handler runs,
 * so closing an input waits for a delivery in progress on the other thread.
 */
#include "LoopbackMidiPortBackend.h"

#include "framework/Clock.h"
#include "framework/MidiStreamAssembler.h"

#include <cmath>

class LoopbackMidiPortBackend::LoopbackInput final : public MidiPortBackend::Input
{
public:
    LoopbackInput (LoopbackMidiPortBackend& ownerToUse, juce::String nameToUse, InputHandler& handler)
      : owner (ownerToUse),
        name (std::move (nameToUse)),
        assembler (handler)
    {
    }

    // Waits for a running delivery while the assembler still exists, because members are destroyed
    // only after this body.
    ~LoopbackInput() override { owner.inputClosed (this); }

    void start() override { started = true; }
    void reset (bool dropPartialMessage) override { assembler.reset (dropPartialMessage); }

    void deliver (const std::vector<uint8_t>& bytes)
    {
        // Bytes that arrive before start() are dropped, not kept for later.
        if (started)
            assembler.push (bytes.data(), (int) bytes.size(), Clock::get().getMillisecondsHiRes());
    }

    const juce::String& getName() const noexcept { return name; }

private:
    LoopbackMidiPortBackend& owner;
    const juce::String name;
    MidiStreamAssembler assembler;
    std::atomic<bool> started { false };
};

class LoopbackMidiPortBackend::LoopbackOutput final : public MidiPortBackend::Output
{
public:
    explicit LoopbackOutput (Device& deviceToUse)
      : device (deviceToUse)
    {
    }

    void sendPacket (const uint8_t* data, int numBytes) override
    {
        if (numBytes <= 0)
            return;

        std::function<void (const uint8_t*, int)> handler;
        {
            const juce::ScopedLock sl (device.lock);
            device.packets.push_back (
                { std::vector<uint8_t> (data, data + numBytes), Clock::get().getMillisecondsHiRes() });
            // The handler is copied under the lock and called after its release, so a slow handler
            // does not hold up other threads that read this device's packets or send to it.
            handler = device.packetHandler;
        }
        if (handler)
            handler (data, numBytes);
    }

private:
    Device& device;
};

class LoopbackMidiPortBackend::DeliveryThread final : public juce::Thread
{
public:
    explicit DeliveryThread (LoopbackMidiPortBackend& ownerToUse)
      : juce::Thread ("Loopback MIDI in"),
        owner (ownerToUse)
    {
    }

    void run() override
    {
        int waitMs = 100;
        while (! threadShouldExit())
        {
            owner.queueFilled.wait (waitMs);
            // The wait stays between 1 and 100 ms: a run due in 250 ms is looked at again after
            // 100, so a jump of the injectable clock is noticed without a signal.
            waitMs = juce::jlimit (1, 100, owner.deliverPending());
        }
    }

private:
    LoopbackMidiPortBackend& owner;
};

//======================================================================================================================
LoopbackMidiPortBackend::Device::Device (LoopbackMidiPortBackend& ownerToUse, juce::String nameToUse)
  : owner (ownerToUse),
    name (std::move (nameToUse))
{
}

void LoopbackMidiPortBackend::Device::setPacketHandler (std::function<void (const uint8_t*, int)> handler)
{
    const juce::ScopedLock sl (lock);
    packetHandler = std::move (handler);
}

void LoopbackMidiPortBackend::Device::send (const void* data, int numBytes)
{
    if (numBytes > 0)
        owner.queueForInput (name, data, numBytes);
}

std::vector<LoopbackMidiPortBackend::Packet> LoopbackMidiPortBackend::Device::getPackets() const
{
    const juce::ScopedLock sl (lock);
    return packets;
}

void LoopbackMidiPortBackend::Device::clearPackets()
{
    const juce::ScopedLock sl (lock);
    packets.clear();
}

//======================================================================================================================
LoopbackMidiPortBackend::LoopbackMidiPortBackend()
  : thread (std::make_unique<DeliveryThread> (*this))
{
    // Started only here, when all members exist, since the thread uses the queue, its lock and its
    // events at once.
    thread->startThread();
}

LoopbackMidiPortBackend::~LoopbackMidiPortBackend()
{
    thread->signalThreadShouldExit();
    // Wakes the thread so that it sees the exit flag without sitting out the rest of its wait.
    queueFilled.signal();
    thread->stopThread (10000);
}

LoopbackMidiPortBackend::Device& LoopbackMidiPortBackend::addDevice (const juce::String& name)
{
    const juce::ScopedLock sl (devicesLock);
    auto& slot = devices[name];
    // A device is created once per name and not removed again, so references handed out earlier
    // stay valid; adding a known name only plugs it back in.
    if (slot == nullptr)
        slot.reset (new Device (*this, name));
    slot->present = true;
    return *slot;
}

void LoopbackMidiPortBackend::setDevicePresent (const juce::String& name, bool present)
{
    const juce::ScopedLock sl (devicesLock);
    // Only the flag changes: ports already open keep working, and an unknown name is ignored.
    if (auto found = devices.find (name); found != devices.end())
        found->second->present = present;
}

juce::StringArray LoopbackMidiPortBackend::getInputNames()
{
    const juce::ScopedLock sl (devicesLock);
    juce::StringArray names;
    for (const auto& [name, device] : devices)
        if (device->present)
            names.add (name);
    return names;
}

juce::StringArray LoopbackMidiPortBackend::getOutputNames()
{
    return getInputNames();
}

std::unique_ptr<MidiPortBackend::Input> LoopbackMidiPortBackend::openInput (const juce::String& name,
                                                                            InputHandler& handler)
{
    if (! getInputNames().contains (name))
        return {};

    const juce::ScopedLock sl (deliveryLock);
    if (openInputs.count (name) != 0)
        return {}; // one reader per port, as the system allows
    auto input = std::make_unique<LoopbackInput> (*this, name, handler);
    openInputs[name] = input.get();
    return input;
}

std::unique_ptr<MidiPortBackend::Output> LoopbackMidiPortBackend::openOutput (const juce::String& name)
{
    const juce::ScopedLock sl (devicesLock);
    auto found = devices.find (name);
    if (found == devices.end() || ! found->second->present)
        return {};
    return std::make_unique<LoopbackOutput> (*found->second);
}

void LoopbackMidiPortBackend::inputClosed (LoopbackInput* input)
{
    const juce::ScopedLock sl (deliveryLock);
    for (auto it = openInputs.begin(); it != openInputs.end(); ++it)
    {
        if (it->second == input)
        {
            openInputs.erase (it);
            break;
        }
    }
}

void LoopbackMidiPortBackend::setDeliveryDelayMs (int delayMs)
{
    // Runs already queued keep the due time they were given; the new delay counts for later ones.
    deliveryDelayMs = juce::jmax (0, delayMs);
    queueFilled.signal();
}

void LoopbackMidiPortBackend::queueForInput (const juce::String& name, const void* data, int numBytes)
{
    {
        const juce::ScopedLock sl (queueLock);
        const auto* bytes = static_cast<const uint8_t*> (data);
        const auto delay = deliveryDelayMs.load();
        // With a delay of 20 at clock time 1000 the run is due at 1020; without a delay the 0.0
        // adds no wait of its own.
        queue.push_back ({ name, std::vector<uint8_t> (bytes, bytes + numBytes),
                           delay > 0 ? Clock::get().getMillisecondsHiRes() + delay : 0.0 });
        // Reset under the same lock as the push, so the event cannot stay signalled while this run
        // is waiting.
        queueEmptied.reset();
    }
    queueFilled.signal();
}

int LoopbackMidiPortBackend::deliverPending()
{
    for (;;)
    {
        Queued job;
        {
            const juce::ScopedLock sl (queueLock);
            if (queue.empty())
            {
                if (deliveriesInFlight == 0)
                    queueEmptied.signal();
                return 100;
            }
            // Held back runs wait in order: the next one is due no earlier than those queued before it.
            if (const auto waitMs = queue.front().dueMs - Clock::get().getMillisecondsHiRes(); waitMs > 0.0)
                return (int) std::ceil (waitMs);
            job = std::move (queue.front());
            queue.pop_front();
            // The run has left the queue but is not delivered yet; the counter keeps
            // waitUntilDelivered from taking the empty queue for a finished delivery.
            ++deliveriesInFlight;
        }

        {
            // The input is looked up now, not when the run was queued: bytes for a name without an
            // open input are dropped.
            const juce::ScopedLock sl (deliveryLock);
            if (auto found = openInputs.find (job.name); found != openInputs.end())
                found->second->deliver (job.bytes);
        }

        const juce::ScopedLock sl (queueLock);
        --deliveriesInFlight;
    }
}

bool LoopbackMidiPortBackend::waitUntilDelivered (int timeoutMs)
{
    {
        const juce::ScopedLock sl (queueLock);
        if (queue.empty() && deliveriesInFlight == 0)
            return true;
    }
    queueFilled.signal();
    // False means the timeout passed first. With a delivery delay set, the timeout has to be
    // longer than the time until the last run is due.
    return queueEmptied.wait (timeoutMs);
}
