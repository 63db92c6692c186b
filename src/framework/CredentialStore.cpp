#include "CredentialStore.h"

#if QE_HAVE_LIBSECRET
  #include <libsecret/secret.h>
#endif

bool SessionCredentialStore::store (const juce::String& account, const juce::String& secret)
{
    if (secret.isEmpty())
        secrets.remove (juce::StringRef (account));
    else
        secrets.set (account, secret);
    return true;
}

juce::String SessionCredentialStore::lookUp (const juce::String& account)
{
    return secrets.getValue (account, {});
}

namespace
{
#if QE_HAVE_LIBSECRET
/** The Secret Service through libsecret; falls back to the session store for any entry the keyring refuses. */
class SecretServiceCredentialStore final : public CredentialStore
{
public:
    bool store (const juce::String& account, const juce::String& secret) override
    {
        fallback.store (account, secret);
        GError* error = nullptr;
        if (secret.isEmpty())
            secret_password_clear_sync (&schema(), nullptr, &error, "account", account.toRawUTF8(), nullptr);
        else
            secret_password_store_sync (&schema(), SECRET_COLLECTION_DEFAULT, "Qor-Edit preset exchange",
                                        secret.toRawUTF8(), nullptr, &error, "account", account.toRawUTF8(), nullptr);
        if (error != nullptr)
            g_error_free (error); // the keyring refused: the session store keeps it for now
        return true;
    }

    juce::String lookUp (const juce::String& account) override
    {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync (&schema(), nullptr, &error, "account", account.toRawUTF8(), nullptr);
        if (error != nullptr)
            g_error_free (error);

        if (found == nullptr)
            return fallback.lookUp (account);

        const auto secret = juce::String::fromUTF8 (found);
        secret_password_free (found);
        return secret;
    }

private:
    static const SecretSchema& schema()
    {
        static const SecretSchema s = { "com.corvane-audio.QorEdit.Exchange",
                                        SECRET_SCHEMA_NONE,
                                        { { "account", SECRET_SCHEMA_ATTRIBUTE_STRING }, { nullptr, {} } },
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
        return s;
    }

    SessionCredentialStore fallback;
};
#endif
} // namespace

CredentialStore& CredentialStore::getPlatformStore()
{
#if QE_HAVE_LIBSECRET
    // Only a running session bus can lead to a keyring; without one, asking would try to launch a bus.
    if (juce::SystemStats::getEnvironmentVariable ("DBUS_SESSION_BUS_ADDRESS", {}).isNotEmpty())
    {
        static SecretServiceCredentialStore secretService;
        return secretService;
    }
#endif
    static SessionCredentialStore session;
    return session;
}
