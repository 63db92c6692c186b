#pragma once

// The unit's replies on their way from the MIDI input thread to the message thread. A reply waits in the pending list
// until the exchange it belongs to ends, then in the ready list until the protocol's owner takes it, oldest first:
// several replies that arrive within one turn of the message loop are each handed on with their own record. Each list
// holds at most maxReplies: past that its oldest reply is dropped, and the caller is told so that it can log it. Any
// thread; the queue's own lock is held only while a list changes.

#include <juce_core/juce_core.h>

#include <deque>

template <typename Reply>
class ReplyQueue
{
public:
    static constexpr size_t maxReplies = 256;

    /** Adds reply to the pending list, or straight to the ready list when handOnNow. Returns the number of older
        replies dropped to make room (0 or 1). */
    int add (Reply reply, bool handOnNow)
    {
        const juce::ScopedLock sl (lock);
        auto& list = handOnNow ? ready : pending;
        list.push_back (std::move (reply));
        return trim (list);
    }

    /** Moves every pending reply behind the ready ones. False when none was pending; dropped (if given) receives the
        number of the oldest ready replies dropped to stay within the bound. */
    bool handOnPending (int* dropped = nullptr)
    {
        const juce::ScopedLock sl (lock);
        const bool any = ! pending.empty();
        ready.insert (ready.end(), std::make_move_iterator (pending.begin()), std::make_move_iterator (pending.end()));
        pending.clear();
        const auto trimmed = trim (ready);
        if (dropped != nullptr)
            *dropped = trimmed;
        return any;
    }

    /** Takes the oldest ready reply; false when none waits. */
    bool take (Reply& reply)
    {
        const juce::ScopedLock sl (lock);
        if (ready.empty())
            return false;
        reply = std::move (ready.front());
        ready.pop_front();
        return true;
    }

    /** The MIDI log's text for replies dropped past the bound. */
    static juce::String describeDropped (int dropped)
    {
        return "\\\\ END (!" + juce::String (dropped) + " REPLY(S) DROPPED: NOT TAKEN IN TIME!)";
    }

    /** Drops every reply, pending or ready. */
    void clear()
    {
        const juce::ScopedLock sl (lock);
        pending.clear();
        ready.clear();
    }

private:
    int trim (std::deque<Reply>& list)
    {
        int dropped = 0;
        for (; list.size() > maxReplies; ++dropped)
            list.pop_front();
        return dropped;
    }

    juce::CriticalSection lock;
    std::deque<Reply> pending, ready;
};
