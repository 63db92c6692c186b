#pragma once

// The registry of protocol clients: every long-lived object that holds the unit's protocol object. midiChanged()
// tells each of them that the protocol was replaced, midiReleased() that it goes without a successor. Message thread.

#include "core/ManagerSingleton.h"

#include <juce_events/juce_events.h>

#include <functional>

class iQorFxMidiProtocolClient;

class QorFxMidiProtocolClients final : public juce::DeletedAtShutdown
{
public:
    QE_DECLARE_SINGLETON (QorFxMidiProtocolClients)

    QorFxMidiProtocolClients() = default;
    ~QorFxMidiProtocolClients() override;

    /** Registers client once, in address order; null is ignored. */
    void addQorFxMidiProtocolClient (iQorFxMidiProtocolClient* client);

    /** Forgets client; an unknown one changes nothing. */
    void removeQorFxMidiProtocolClient (iQorFxMidiProtocolClient* client);

    /** Calls changeMidiCallback on every client, from the highest address down. A client may remove itself, or
        others, during its call: no remaining client is skipped or called twice. */
    void midiChanged();

    /** Calls midiReleased on every client, in the same way. */
    void midiReleased();

    int getNumClients() const noexcept { return clients.size(); }
    bool contains (iQorFxMidiProtocolClient* client) const noexcept { return clients.contains (client); }

private:
    void callEach (const std::function<void (iQorFxMidiProtocolClient&)>& call);

    juce::SortedSet<iQorFxMidiProtocolClient*> clients;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMidiProtocolClients)
};
