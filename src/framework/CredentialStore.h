#pragma once

// Keeps secrets (the preset-exchange password) out of every file the editor writes. The platform store is the
// Secret Service (a desktop keyring reached over D-Bus), whose library is loaded at the first request that needs it;
// where the library is missing or no keyring answers, the secret is kept for this session only and written nowhere.
// Message thread.

#include <juce_core/juce_core.h>

#include <memory>

class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    /** Files the secret under the account; an empty secret removes the entry. False when it could not be kept. */
    virtual bool store (const juce::String& account, const juce::String& secret) = 0;

    /** The secret filed under the account, empty when there is none. */
    virtual juce::String lookUp (const juce::String& account) = 0;

    /** The store of this platform: the Secret Service when a keyring answers, else a session-only store. Getting it
        costs nothing: the keyring's library is loaded at the store's first request. */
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

/** The Secret Service through libsecret, opened at run time so that the editor starts without loading it and its
    libraries. The first request loads the library (only where a session bus runs: without one, asking would try to
    launch a bus); a library that does not load, or a keyring that refuses an entry, leaves the secret to a session
    store kept beside it. */
class KeyringCredentialStore final : public CredentialStore
{
public:
    /** The file name of the library the platform store loads. */
    static constexpr const char* defaultLibrary = "libsecret-1.so.0";

    explicit KeyringCredentialStore (juce::String libraryFile = defaultLibrary);
    ~KeyringCredentialStore() override;

    bool store (const juce::String& account, const juce::String& secret) override;
    juce::String lookUp (const juce::String& account) override;

    /** True when the keyring's library is loaded and serves the requests; loads it if no request has tried yet. */
    bool usesKeyring();

    /** Whether a request has tried to load the keyring's library yet. */
    bool hasTriedKeyring() const noexcept { return tried; }

    /** Forgets the library and the try, so that the next request loads it again as the first did (the library itself
        stays loaded in the process). For tests that watch the first request and put the store back as they found it. */
    void forgetKeyring();

private:
    struct Library;

    /** The library, loaded at the first call; null when it is missing or no session bus runs. */
    Library* getLibrary();

    juce::String libraryFile;
    std::unique_ptr<Library> library;
    bool tried = false;
    SessionCredentialStore fallback;

    JUCE_DECLARE_NON_COPYABLE (KeyringCredentialStore)
};
