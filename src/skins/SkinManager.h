#pragma once

// The look of the whole editor: the list of installed skins ("*.sqory" documents in "Skins" beside the executable),
// the current skin document (root "SKIN") with its zip archive of images, SVG drawings and ".stf" typefaces, and the
// asset manager's skin document (root "QMSKIN", "QM.sqory" or the user's "user.sqory") with its own archive.
// Images are handed out under the 64-bit hash of their full archive entry name, decoded when first asked for (and
// then put into the framework's image cache as well), drawings and typefaces by entry name. A new skin is decoded off to the side and replaces the current one only when
// it loaded completely; after a switch every registered skinned component is told (SkinableComponentList).
// Message thread, except that the asset source tree's background thread reads getQMXML() and the image cache.

#include "SkinAssets.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_gui_extra/juce_gui_extra.h>

class SkinManager : public juce::FileBasedDocument, public iResourceManager
{
    QE_DECLARE_SINGLETON (SkinManager)

public:
    /** Lists the skins below skinRoot's "Skins" folder; the default root is the executable's folder. */
    explicit SkinManager (const juce::File& executableFolder = {});
    ~SkinManager() override;

    /** Rebuilds skinNames and skinFiles from the skin folder. Only the head of each document is read, up to the end
        of its root's opening tag: a document whose head is not a well-formed opening tag is not listed. */
    void initialize();

    /** Starts reading, on a worker thread, what loadSkin() is about to load: the skin document that the skin setting
        names (read from the settings file without opening the settings storage, while the settings are not yet
        loaded), its archive, the asset-manager document chosen by the same rule and its archive. The next load of
        that very document takes what was read when none of those files changed since; otherwise it reads itself. */
    void prepareSkin();

    /** Whether prepareSkin's worker has finished reading (false when none was started). */
    bool isPreparedSkinReady() const;

    /** Whether the last load took what prepareSkin read. */
    bool wasLastLoadPrepared() const noexcept { return lastLoadPrepared; }

    /** How long a load waits for prepareSkin's worker before it reads the skin itself. */
    static constexpr int preparedSkinWaitMs = 3000;

    /** The most read of a document's head when the skins are listed. */
    static constexpr size_t maxHeadBytes = 64 * 1024;

    /** Loads the skin the setting "defaultSkinFile" names, else the first installed skin (the setting is rewritten
        to it). When that skin cannot be loaded at all, its failure is shown and the other installed skins are tried,
        the shipped one first (the setting stays). False with getLastError() when none loads; with no skin installed
        nothing is shown to the user. */
    bool loadSkin();

    /** Loads one skin document, given relative to the skin folder. On failure the current skin stays, the reason is
        shown in the framework's failure box and kept in getLastError(). Sets skinLoaded either way. A skin that loads
        damaged is not reported here: the caller shows reportDamage() once its screens are built. */
    bool loadSkin (const juce::String& relativePath);

    /** Switches to another skin, stores it as the setting and tells every registered skinned component, then shows
        what of the new skin is damaged (reportDamage). On failure the current skin stays, nothing is notified and the
        reason is shown and kept in getLastError(). */
    bool changeSkin (const juce::String& relativePath);

    /** changeSkin with skinFiles[index]; an index outside the list fails without touching the current skin. */
    bool loadSkinAtIndex (int index);

    /** Reloads the current skin with the user's saved asset-manager views (true) or the default ones (false). The
        setting "QMViewsPersistent" keeps its value. */
    bool loadUserQMXML (bool user);

    /** Writes views as "user.sqory" (user true) or "QM.sqory" beside the current skin document, atomically. A failed
        write leaves the old file as it was and returns why; ownership of views stays with the caller. */
    juce::Result saveQMXML (const juce::XmlElement* views, bool user);

    juce::XmlElement* getSkinXML() const noexcept { return skinXML.get(); }
    juce::XmlElement* getQMXML() const noexcept { return qmXML.get(); }

    /** Told when a load has replaced the asset manager's skin document, on the message thread, while the old
        document still exists: holders of elements of the old one find their counterparts in the new one. */
    struct QMDocumentListener
    {
        virtual ~QMDocumentListener() = default;
        virtual void qmDocumentReplaced (juce::XmlElement* oldDocument, juce::XmlElement* newDocument) = 0;
    };
    void addQMDocumentListener (QMDocumentListener* listener) { qmDocumentListeners.add (listener); }
    void removeQMDocumentListener (QMDocumentListener* listener) { qmDocumentListeners.remove (listener); }

    /** The image of the hash: the current skin's first, so a switch takes effect at once even while components still
        hold the old skin's images; then the framework's image cache. A null image when absent. Any thread. */
    static juce::Image getImageFromHashcode (juce::int64 hash);

    /** The same lookup with this object's skin. Any thread. */
    juce::Image findImage (juce::int64 hash) const;

    /** As getImageFromHashcode, falling back to the skin's missing-image picture (null image if that is absent). */
    static juce::Image getImageFromHashcodeAndTest (juce::int64 hash);

    /** The same lookup with this object's skin. Any thread. */
    juce::Image findImageOrMissing (juce::int64 hash) const;

    /** The drawing stored under exactly that entry name, or null; the skin manager keeps ownership. */
    juce::Drawable* getDrawableAssetByFileName (const juce::String& name) const;

    /** The typeface of the singleton's skin stored under exactly that entry name, else the missing-font typeface,
        else null. Callers wrap it in a typeface reference. */
    static juce::CustomTypeface* getTypefaceAssetByFileNameAndTest (const juce::String& name);

    /** The same lookup on this object. */
    juce::CustomTypeface* findTypeface (const juce::String& name) const;

    /** The folder of the running executable, without a trailing separator ("." when it has no parent). */
    static juce::String getDocumentPath();

    /** The folder that holds the installed skins. */
    juce::File getSkinFolder() const;

    /** The skin document at a path relative to the skin folder; an invalid file when the path leaves the folder. */
    juce::File getSkinDocumentFile (const juce::String& relativePath) const;

    /** Deletes both XML documents. */
    void clearXML();

    /** Releases every typeface, drawing and held image. */
    void clearCaches();

    /** Waits until the pictures a load decodes ahead (see loadDocument) are decoded. */
    void finishDecodingAhead();

    /** Whether the picture stored under the hash is decoded already. Only while nothing decodes ahead. */
    bool isPictureDecoded (juce::int64 hash) const;

    /** Why the last load, switch or save failed; empty after a success. */
    const juce::String& getLastError() const noexcept { return lastError; }

    /** The archives of the skin in use that are damaged: read in part (entry by entry), or, for the asset manager's,
        left out. Each is named in the damage alert (reportDamage). */
    juce::StringArray getDamagedArchives() const;

    /** What the last successful load skipped (unreadable entries, broken drawings or typefaces, pictures with a
        broken header), then the pictures of that skin that failed to decode when first used. */
    juce::StringArray getLoadProblems() const { return assets.getProblems(); }

    /** Notes a picture that a screen asked for by name and the skin in use does not hold (its archive lost it, or
        its body does not decode). Pictures are noted only while an archive of the skin is damaged: otherwise a
        picture the skin leaves out is the skin's choice, drawn with the missing-image picture. Any thread. */
    void noteMissingPicture (const juce::String& entryName);

    /** The pictures noted missing since the skin in use was loaded, in the order they were first asked for. */
    juce::StringArray getMissingPictures() const;

    /** What the damage alert says about the skin in use: each damaged archive by its full path, and the pictures
        that failed (load problems, then pictures noted missing), the first maxNamedPictures of them by name. Empty
        when nothing is damaged. */
    juce::String describeDamage() const;

    /** Shows describeDamage() in one "Failed to open file..." alert, unless it is empty; false then. The editor calls
        it once its screens have asked for their pictures (at start, and after a skin change). Message thread. */
    bool reportDamage();

    /** The most pictures the damage alert names; the rest are counted. */
    static constexpr int maxNamedPictures = 12;

    juce::String getName() const override { return "SkinManager"; }

    // The framework's document operations; skins are only ever read.
    juce::String getDocumentTitle() override;
    /** Reads the skin (or takes the start's early read of it), then starts decoding, on a few worker threads, the
        pictures of what the editor builds first: the control strip and the grid in both states, the title bars and
        the effect editor's first layout. The editor builds its panels meanwhile and finds them decoded or waits for
        the one in progress; pictures of the rest (other effects' pages, the tuner, menus) decode on first use. */
    juce::Result loadDocument (const juce::File& skinDocument) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

    static constexpr const char* missingImageFileName = "missing_image_release.png";
    static constexpr const char* missingFontFileName = "_missing_font.stf";
    static constexpr const char* recentFilesKey = "recentSkinFiles";
    static constexpr int maxRecentFiles = 10;
    static constexpr const char* failureTitle = "Failed to open file...";
    static constexpr const char* shippedSkinFile = "QE.sqory";
    static constexpr double requiredEngineVersion = 2.0;

    std::unique_ptr<juce::XmlElement> skinXML, qmXML;
    juce::String skinArchiveName, qmArchiveName;
    double skinVersion = 0.0;
    double skinEngineVersion = 0.0;
    bool skinLoaded = false;
    juce::StringArray skinNames; // display names of the installed skins, in scan order
    juce::StringArray skinFiles; // their document paths relative to the skin folder, parallel to skinNames
    bool changingSkin = false;

private:
    struct SkinRead;
    struct PreparedSkin;
    struct DecodeAhead;

    /** The hashes of the pictures that loadDocument decodes ahead, named by the skin document. */
    std::vector<juce::int64> namesOfFirstPictures() const;
    void stopDecodingAhead();

    static juce::Result readSkin (const juce::File& skinDocument, bool userViews, SkinRead& read);
    bool takePreparedSkin (const juce::File& skinDocument, std::unique_ptr<SkinRead>& taken);
    juce::String chooseSkinFile (const juce::String& setting) const;
    bool loadAndReport (const juce::String& relativePath);
    void reportFailure (const juce::File& file, const juce::String& error);

    juce::File executableFolder;
    SkinAssets assets;
    juce::ReadWriteLock assetLock; // lookups (and their decoding) from any thread read; a switch writes
    juce::String lastError;
    juce::File lastFailedFile;         // the archive the last failed load stopped at, if it was one
    juce::File skinArchive;            // the archive of the skin in use
    juce::StringArray skippedArchives; // archives the skin in use was loaded without: path, two newlines, why
    juce::StringArray missingPictures; // asked for by name and not held while an archive is damaged; missingLock
    juce::CriticalSection missingLock;
    juce::ListenerList<QMDocumentListener> qmDocumentListeners;
    std::unique_ptr<PreparedSkin> prepared; // message thread
    std::unique_ptr<DecodeAhead> decodeAhead; // message thread; stopped before the assets change
    bool lastLoadPrepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinManager)
};
