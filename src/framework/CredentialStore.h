#pragma once

// Keeps secrets (the preset-exchange password) out of every file the editor writes. The platform store is the
// Secret Service (a desktop keyring reached over D-Bus); where no keyring answers, the secret is kept for this session
// only and written nowhere. Message thread.

#include <juce_core/juce_core.h>

class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    /** Files the secret under the account; an empty secret removes the entry. False when it could not be kept. */
    virtual bool store (const juce::String& account, const juce::String& secret) = 0;

    /** The secret filed under the account, empty when there is none. */
    virtual juce::String lookUp (const juce::String& account) = 0;

    /** The store of this platform: the Secret Service when a keyring answers, else a session-only store. */
    static CredentialStore& getPlatformStore();
};

/** Keeps secrets in memory only, for this session. Also the tests' store. */
class SessionCredentialStore final : public CredentialStore
{
public:
    bool store (const juce::String& account, const juce::String& secret) override;
    juce::String lookUp (const juce::String& account) override;

private:
    juce::StringPairArray secrets;
};
