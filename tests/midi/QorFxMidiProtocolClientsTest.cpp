/*
 * Exercises the registry that tells its clients about a MIDI change: who is counted as a member,
 * who gets called, and what happens when clients leave during a call. The fixture adds four
 * logging clients to the shared registry instance and takes them out again, so membership is
 * compared with a count taken at the start rather than with a fixed number. midiChanged() leads to
 * changeMidiCallback(), which puts the client's address in the log and then runs its action, if it
 * has one. The tests read that log to see who was called and how often.
 */
#include "midi/QorFxMidiProtocolClients.h"
#include "midi/iQorFxMidiProtocolClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
/** Records its calls in a shared log and runs an action during its call. */
struct LoggingClient final : iQorFxMidiProtocolClient
{
    LoggingClient (std::vector<LoggingClient*>& logToUse)
      : log (logToUse)
    {
    }
    void changeMidiCallback() override
    {
        // Logged before the action runs, so a client that removes itself there still counts as
        // called.
        log.push_back (this);
        if (action)
            action();
    }

    // Held by reference: the log must outlive the client, which is why the fixture declares it
    // before its clients.
    std::vector<LoggingClient*>& log;
    std::function<void()> action;
};

struct ClientsFixture : public ::testing::Test
{
    ClientsFixture()
    {
        registry = QorFxMidiProtocolClients::getInstance();
        for (auto& c : clients)
            registry->addQorFxMidiProtocolClient (&c);
    }
    ~ClientsFixture() override
    {
        // Must tolerate clients already gone: the last round of the leaving test ends with client
        // 3 removed.
        for (auto& c : clients)
            registry->removeQorFxMidiProtocolClient (&c);
    }

    std::vector<LoggingClient*> log;
    std::array<LoggingClient, 4> clients { LoggingClient (log), LoggingClient (log), LoggingClient (log),
                                           LoggingClient (log) };
    QorFxMidiProtocolClients* registry = nullptr;
};
} // namespace

TEST_F (ClientsFixture, AddsOnceIgnoresNullAndRemovesOnlyKnownClients)
{
    const auto count = registry->getNumClients();
    registry->addQorFxMidiProtocolClient (&clients[0]);
    registry->addQorFxMidiProtocolClient (nullptr);
    EXPECT_EQ (registry->getNumClients(), count);

    std::vector<LoggingClient*> otherLog;
    LoggingClient stranger (otherLog);
    registry->removeQorFxMidiProtocolClient (&stranger);
    EXPECT_EQ (registry->getNumClients(), count);

    registry->midiChanged();
    EXPECT_EQ (log.size(), 4u);
}

TEST_F (ClientsFixture, ClientsThatLeaveDuringTheCallSkipNobody)
{
    // Each case: which clients (by position in the array) remove which others, by address order of the calls.
    for (int self = 0; self < 4; ++self)
    {
        for (int other = 0; other < 4; ++other)
        {
            SCOPED_TRACE (juce::String (self) + " removes " + juce::String (other));
            for (auto& c : clients)
            {
                c.action = nullptr;
                // Puts back whoever left in the round before; for those still registered, adding
                // again changes nothing.
                registry->addQorFxMidiProtocolClient (&c);
            }
            clients[(size_t) self].action = [&, self, other]
            {
                registry->removeQorFxMidiProtocolClient (&clients[(size_t) self]);
                registry->removeQorFxMidiProtocolClient (&clients[(size_t) other]);
            };
            log.clear();
            registry->midiChanged();

            // Every client called at most once; every client except a removed one not yet called is called.
            for (auto& c : clients)
            {
                const auto calls = std::count (log.begin(), log.end(), &c);
                EXPECT_LE (calls, 1);
                // With self 1 and other 2, clients 0, 1 and 3 must be called once, while 2 may be
                // called or not, depending on whether its turn came before 1's.
                if (&c == &clients[(size_t) self] || (&c != &clients[(size_t) other]))
                {
                    EXPECT_EQ (calls, 1);
                }
            }
        }
    }
}

TEST (ProtocolClient, LeavesTheRegistryWhenDestroyed)
{
    auto* registry = QorFxMidiProtocolClients::getInstance();
    std::vector<LoggingClient*> log;
    const auto count = registry->getNumClients();
    {
        LoggingClient client (log);
        registry->addQorFxMidiProtocolClient (&client);
        EXPECT_EQ (registry->getNumClients(), count + 1);
    }
    EXPECT_EQ (registry->getNumClients(), count);
}
