#include "CredentialStore.h"

#include "RuntimeLibrary.h"

#if QE_HAVE_LIBSECRET
#include <libsecret/secret.h> // the types and declarations only: the library is opened at run time
#endif

#include <utility>

bool SessionCredentialStore::store (const juce::String& account, const juce::String& secret)
{
    // An empty secret removes the entry, so storing one is how an account is forgotten.
    if (secret.isEmpty())
        secrets.remove (juce::StringRef (account));
    else
        secrets.set (account, secret);
    return true;
}

juce::String SessionCredentialStore::lookUp (const juce::String& account)
{
    // An unknown account gives an empty string, the same answer as for a removed one.
    return secrets.getValue (account, {});
}

#if QE_HAVE_LIBSECRET
/** The few functions of libsecret (and of glib, which it loads) that the store calls. */
struct KeyringCredentialStore::Library
{
    decltype (&secret_password_store_sync) storeSync = nullptr;
    decltype (&secret_password_lookup_sync) lookUpSync = nullptr;
    decltype (&secret_password_clear_sync) clearSync = nullptr;
    decltype (&secret_password_free) freePassword = nullptr;
    decltype (&g_error_free) freeError = nullptr;

    /** The library's functions, or null when the file does not load or lacks one of them. */
    static std::unique_ptr<Library> open (const juce::String& file)
    {
        const RuntimeLibrary library (file.toRawUTF8());
        auto functions = std::make_unique<Library>();
        // The chain stops at the first function not found and the half-filled table is dropped, so
        // a Library that exists has all five pointers and its methods call them unchecked.
        if (library.find ("secret_password_store_sync", functions->storeSync)
            && library.find ("secret_password_lookup_sync", functions->lookUpSync)
            && library.find ("secret_password_clear_sync", functions->clearSync)
            && library.find ("secret_password_free", functions->freePassword)
            && library.find ("g_error_free", functions->freeError))
            return functions;
        return nullptr;
    }

    static const SecretSchema& schema()
    {
        // Storing, looking up and clearing must share this schema and its "account" attribute, or
        // an entry filed by one would not be found by the others. The null name ends the attribute
        // list.
        static const SecretSchema s = { "com.corvane-audio.QorEdit.Exchange",
                                        SECRET_SCHEMA_NONE,
                                        { { "account", SECRET_SCHEMA_ATTRIBUTE_STRING }, { nullptr, {} } },
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
        return s;
    }

    /** Files or clears the entry; a keyring that refuses leaves it to the session store. */
    void store (const juce::String& account, const juce::String& secret) const
    {
        GError* error = nullptr;
        // The attributes are variable arguments, name then value, and the closing nullptr is what
        // ends them.
        if (secret.isEmpty())
            clearSync (&schema(), nullptr, &error, "account", account.toRawUTF8(), nullptr);
        else
            storeSync (&schema(), SECRET_COLLECTION_DEFAULT, "Qor-Edit preset exchange", secret.toRawUTF8(), nullptr,
                       &error, "account", account.toRawUTF8(), nullptr);
        if (error != nullptr)
            freeError (error);
    }

    /** The keyring's entry, or false when it has none or could not be asked. */
    bool lookUp (const juce::String& account, juce::String& secret) const
    {
        GError* error = nullptr;
        gchar* found = lookUpSync (&schema(), nullptr, &error, "account", account.toRawUTF8(), nullptr);
        if (error != nullptr)
            freeError (error);
        // Null covers both no entry and a failed call; either way secret is left untouched.
        if (found == nullptr)
            return false;
        // Copied before the library's own buffer is freed.
        secret = juce::String::fromUTF8 (found);
        freePassword (found);
        return true;
    }
};
#else
// Since open gives null here, getLibrary does too, and the other two methods only let the shared
// callers compile.
struct KeyringCredentialStore::Library
{
    static std::unique_ptr<Library> open (const juce::String&) { return nullptr; }
    void store (const juce::String&, const juce::String&) const {}
    bool lookUp (const juce::String&, juce::String&) const { return false; }
};
#endif

KeyringCredentialStore::KeyringCredentialStore (juce::String libraryFileToUse)
  : libraryFile (std::move (libraryFileToUse))
{
}

// Defined here, where Library is a complete type, as deleting it requires.
KeyringCredentialStore::~KeyringCredentialStore() = default;

KeyringCredentialStore::Library* KeyringCredentialStore::getLibrary()
{
    // Only the first call tries, whatever comes of it; a missing session bus or library is not
    // probed again until forgetKeyring clears the flag.
    if (! std::exchange (tried, true)
        && juce::SystemStats::getEnvironmentVariable ("DBUS_SESSION_BUS_ADDRESS", {}).isNotEmpty())
        library = Library::open (libraryFile);
    return library.get();
}

bool KeyringCredentialStore::usesKeyring()
{
    return getLibrary() != nullptr;
}

void KeyringCredentialStore::forgetKeyring()
{
    library.reset();
    tried = false;
}

bool KeyringCredentialStore::store (const juce::String& account, const juce::String& secret)
{
    // Memory is written first and in every case, so the secret lasts for the session even if the
    // keyring refuses it.
    fallback.store (account, secret);
    if (auto* keyring = getLibrary())
        keyring->store (account, secret);
    return true;
}

juce::String KeyringCredentialStore::lookUp (const juce::String& account)
{
    juce::String secret;
    // Falls through to memory when there is no keyring, or when it has no entry or fails.
    if (auto* keyring = getLibrary(); keyring != nullptr && keyring->lookUp (account, secret))
        return secret;
    return fallback.lookUp (account);
}

CredentialStore& CredentialStore::getPlatformStore()
{
    // Made at the first call and shared by all callers, so they see the same session secrets.
    static KeyringCredentialStore platform;
    return platform;
}
