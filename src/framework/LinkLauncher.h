#pragma once

// Opens links outside the editor: the maker's web pages and the manual shipped beside the program, in the system's
// default browser. It is also the one place that knows the maker's addresses. The editor installs the system's
// launcher at start-up; while none is installed nothing opens (tests install one that records), so no test ever
// starts a browser. Message thread.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class LinkLauncher
{
public:
    virtual ~LinkLauncher() = default;

    /** Opens the link; false when it could not be handed to the system. */
    virtual bool open (const juce::URL& link) = 0;

    /** Shows a folder in the system's file manager; false when it could not be handed to the system. A launcher
        that only opens links shows nothing. */
    virtual bool openFolder (const juce::File& folder)
    {
        juce::ignoreUnused (folder);
        return false;
    }

    /** Opens the link through the installed launcher; false (and nothing opens) while none is installed. */
    static bool launch (const juce::URL& link);

    /** Shows an existing folder through the installed launcher; false while none is installed or it is no folder. */
    static bool revealFolder (const juce::File& folder);

    /** Installs a launcher (not owned); null takes it away. */
    static void install (LinkLauncher* launcher) noexcept;
    static LinkLauncher* getInstalled() noexcept;

    /** The maker's web site, as the information box shows it. */
    static constexpr const char* makerWebSite = "https://www.corvane-audio.com";
    /** The maker's support page of the editor ("Online..."). */
    static constexpr const char* supportPage = "https://www.corvane-audio.com/support/qor-edit/";

    /** The web site with the query that tells the maker where the visitor came from. */
    static juce::URL getWebSiteLink();
    static juce::URL getSupportLink();

    /** The manual shipped in the folder "Manual" of the program's folder. */
    static juce::File getManualFile (const juce::File& programFolder);
    static constexpr const char* manualFolderName = "Manual";
    static constexpr const char* manualFileName = "index.html";
};

/** Hands links to the system's default browser and folders to its file manager ("xdg-open" with the folder as its
    one argument, started directly: no shell reads the name). Each started file manager is watched until it ends, so
    none is left a defunct process; one that ends with a failure (no file manager, or none that could show the folder)
    is reported in a message. */
class SystemLinkLauncher final : public LinkLauncher, private juce::Timer
{
public:
    /** program: what a folder is handed to, before the folder's path. */
    explicit SystemLinkLauncher (juce::StringArray program = { "xdg-open" });
    ~SystemLinkLauncher() override;

    bool open (const juce::URL& link) override;
    bool openFolder (const juce::File& folder) override;

    /** The program a folder is handed to and its arguments. */
    juce::StringArray folderCommand (const juce::File& folder) const;

    /** How many started file managers have not ended (or not been reaped) yet. */
    int getNumWatched() const noexcept { return (int) started.size(); }

    static constexpr const char* notShownTitle = "Show in File Manager";
    /** The message shown when no file manager could show a folder. */
    static juce::String notShownMessage (const juce::File& folder);

    static constexpr int watchIntervalMs = 250;

private:
    struct Launch
    {
        std::unique_ptr<juce::ChildProcess> process;
        juce::File folder;
    };

    /** "Nyo link watch": reaps the ended launches and reports the failed ones; stops when none is left. */
    void timerCallback() override;

    juce::StringArray program;
    std::vector<Launch> started;
};
