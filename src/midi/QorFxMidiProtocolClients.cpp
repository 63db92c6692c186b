/*
 * Keeps a sorted set of client pointers and passes protocol changes on to them through one walk
 * that tolerates removals. It does not own the clients, so each must be removed before it is
 * destroyed.
 */
#include "QorFxMidiProtocolClients.h"

#include "iQorFxMidiProtocolClient.h"

QE_IMPLEMENT_SINGLETON (QorFxMidiProtocolClients)

QorFxMidiProtocolClients::~QorFxMidiProtocolClients()
{
    clients.clear();
    clearSingletonInstance();
}

void QorFxMidiProtocolClients::addQorFxMidiProtocolClient (iQorFxMidiProtocolClient* client)
{
    if (client != nullptr)
        clients.add (client);
}

void QorFxMidiProtocolClients::removeQorFxMidiProtocolClient (iQorFxMidiProtocolClient* client)
{
    clients.removeValue (client);
}

void QorFxMidiProtocolClients::midiChanged()
{
    callEach ([] (iQorFxMidiProtocolClient& client) { client.changeMidiCallback(); });
}

void QorFxMidiProtocolClients::midiReleased()
{
    callEach ([] (iQorFxMidiProtocolClient& client) { client.midiReleased(); });
}

void QorFxMidiProtocolClients::callEach (const std::function<void (iQorFxMidiProtocolClient&)>& call)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Walk down by address; every client that is still registered and not yet called gets its call exactly once,
    // whatever the calls remove.
    juce::Array<iQorFxMidiProtocolClient*> called;
    // With A, B and C registered, suppose C's call removes A: the next index is jmin (2, 2) - 1 =
    // 1, which is C again. The called list skips it, and index 0 reaches B.
    for (int i = clients.size() - 1; i >= 0; i = juce::jmin (i, clients.size()) - 1)
    {
        auto* client = clients.getUnchecked (i);
        if (called.contains (client))
            continue;
        called.add (client);
        call (*client);
    }
}
