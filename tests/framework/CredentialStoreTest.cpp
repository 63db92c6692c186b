// The credential stores: the session store, and the keyring store that opens its library at the first request and
// serves from the session store where the library is missing, no session bus runs or the keyring cannot be reached.

#include "framework/CredentialStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <string>

namespace
{
/** Sets or removes the session bus address for one test and puts the old one back. */
struct ScopedBusAddress
{
    explicit ScopedBusAddress (const char* address)
    {
        if (const auto* old = std::getenv ("DBUS_SESSION_BUS_ADDRESS"))
            saved = old;
        if (address != nullptr)
            setenv ("DBUS_SESSION_BUS_ADDRESS", address, 1);
        else
            unsetenv ("DBUS_SESSION_BUS_ADDRESS");
    }

    ~ScopedBusAddress()
    {
        if (saved)
            setenv ("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
        else
            unsetenv ("DBUS_SESSION_BUS_ADDRESS");
    }

    std::optional<std::string> saved;
};

/** Stores, finds, replaces and removes entries of two accounts, as every store must. */
void expectKeepsSecretsPerAccount (CredentialStore& store)
{
    EXPECT_EQ (store.lookUp ("player"), "");
    EXPECT_TRUE (store.store ("player", "first"));
    EXPECT_TRUE (store.store ("other", "second"));
    const auto replaced = juce::String::fromUTF8 ("r\xc3\xa4tsel");
    EXPECT_TRUE (store.store ("player", replaced));
    EXPECT_EQ (store.lookUp ("player"), replaced);
    EXPECT_EQ (store.lookUp ("other"), "second");
    EXPECT_TRUE (store.store ("player", ""));
    EXPECT_EQ (store.lookUp ("player"), "");
    EXPECT_EQ (store.lookUp ("other"), "second");
}
} // namespace

TEST (CredentialStore, TheSessionStoreKeepsSecretsPerAccount)
{
    SessionCredentialStore store;
    expectKeepsSecretsPerAccount (store);
}

TEST (CredentialStore, AKeyringStoreWithoutItsLibraryOrABusServesFromTheSession)
{
    struct Case
    {
        const char* what;
        const char* busAddress;
        const char* library;
    };
    const Case cases[] = {
        { "missing library", "unix:path=/nonexistent/qe-test-bus", "libqe-no-such-keyring.so.0" },
        { "no session bus", nullptr, KeyringCredentialStore::defaultLibrary },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedBusAddress bus (c.busAddress);
        KeyringCredentialStore store (c.library);
        expectKeepsSecretsPerAccount (store);
        EXPECT_FALSE (store.usesKeyring());
    }
}

TEST (CredentialStore, TheKeyringLibraryIsLoadedAtTheFirstRequestAndAnUnreachableKeyringLeavesTheSession)
{
    // A bus address that leads nowhere: the library loads, every keyring call fails at once.
    ScopedBusAddress bus ("unix:path=/nonexistent/qe-test-bus");
    KeyringCredentialStore store;
    expectKeepsSecretsPerAccount (store);
    if (! store.usesKeyring())
        GTEST_SKIP() << "the keyring library is not installed";
    EXPECT_NE (dlopen (KeyringCredentialStore::defaultLibrary, RTLD_LAZY | RTLD_NOLOAD), nullptr);
}
