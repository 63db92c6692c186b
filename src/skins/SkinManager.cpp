#include "SkinManager.h"

#include "SkinableComponentList.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "framework/BoundedFileReader.h"
#include "framework/DialogService.h"
#include "framework/FileTreeWalker.h"
#include "framework/GuardedXml.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"
#include "framework/StartTimeline.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

#if JUCE_LINUX && defined(__GLIBC__)
#include <malloc.h>
#endif

QE_IMPLEMENT_SINGLETON (SkinManager)

namespace
{
const juce::String notValidSkin ("Not a valid Skin file");

/** A number with up to 9 significant digits and no trailing zeros (1 shows as "1", 2.5 as "2.5"). */
juce::String formatVersion (double value)
{
    char text[40] {};
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

/** A file named relative to folder (backslashes allowed) that stays inside folder; an invalid file otherwise. */
juce::File childInside (const juce::File& folder, const juce::String& relativePath)
{
    const auto platformPath = PlatformPaths::toPlatformPath (relativePath.substring (0, 256));
    if (platformPath.isEmpty() || juce::File::isAbsolutePath (platformPath))
        return {};

    const auto file = folder.getChildFile (platformPath);
    return file.isAChildOf (folder) ? file : juce::File();
}

/** Copies text into the 256-byte skin setting; false (the setting untouched) when it does not fit whole. */
bool storeSkinSetting (const juce::String& relativePath)
{
    const auto bytesNeeded = relativePath.getNumBytesAsUTF8() + 1;
    if (bytesNeeded > sizeof (gQOR_FX_DEFAULT_SKIN_FILE))
        return false;

    relativePath.copyToUTF8 (gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE));
    return true;
}

juce::String currentSkinSetting()
{
    return juce::String::fromUTF8 (gQOR_FX_DEFAULT_SKIN_FILE,
                                   (int) strnlen (gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE)));
}

/** The root element of a document with its attributes and without children, read no further than the end of the
    root's opening tag (and at most maxHeadBytes); null when that head is not a well-formed opening tag. */
std::unique_ptr<juce::XmlElement> readRootTag (const juce::File& file, size_t maxHeadBytes)
{
    juce::MemoryBlock head;
    if (BoundedFileReader::readHead (file, maxHeadBytes, head).failed())
        return nullptr;

    const auto* bytes = static_cast<const char*> (head.getData());
    const auto size = head.getSize();
    const auto startsWith = [bytes, size] (size_t at, const char* text)
    { return size - at >= std::strlen (text) && std::memcmp (bytes + at, text, std::strlen (text)) == 0; };

    // A document in UTF-16 is read whole, as before.
    if (startsWith (0, "\xff\xfe") || startsWith (0, "\xfe\xff"))
        return GuardedXml::parseOrNull (file);

    size_t pos = startsWith (0, "\xef\xbb\xbf") ? 3 : 0;
    const auto skipPast = [&] (const char* end)
    {
        const auto* found = std::search (bytes + pos, bytes + size, end, end + std::strlen (end));
        pos = found == bytes + size ? size : (size_t) (found - bytes) + std::strlen (end);
    };
    // The prolog: white space, processing instructions and comments.
    for (;;)
    {
        while (pos < size && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) bytes[pos]))
            ++pos;
        if (startsWith (pos, "<?"))
            skipPast ("?>");
        else if (startsWith (pos, "<!--"))
            skipPast ("-->");
        else
            break;
    }
    if (pos >= size || bytes[pos] != '<')
        return nullptr;

    // The opening tag ends at the first '>' outside a quoted attribute value.
    const auto tagStart = pos;
    char quote = 0;
    for (++pos; pos < size; ++pos)
    {
        const auto c = bytes[pos];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '<')
            return nullptr;
        else if (c == '>')
            break;
    }
    if (pos >= size)
        return nullptr;

    // The tag alone, closed at once: what follows it is never looked at.
    const auto selfClosing = bytes[pos - 1] == '/';
    const auto tag =
        juce::String::createStringFromData (bytes + tagStart, (int) (pos - tagStart)) + (selfClosing ? ">" : "/>");
    return GuardedXml::parseOrNull (tag);
}

/** A file as it was before it was read; the same file unchanged since gives the same stamp. */
struct FileStamp
{
    explicit FileStamp (const juce::File& fileToStamp)
      : file (fileToStamp)
    {
        struct stat info
        {
        };
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return;
        exists = true;
        size = (juce::int64) info.st_size;
        inode = (juce::int64) info.st_ino;
#if JUCE_MAC
        const auto& modified = info.st_mtimespec;
#else
        const auto& modified = info.st_mtim;
#endif
        modifiedSeconds = (juce::int64) modified.tv_sec;
        modifiedNanoseconds = (juce::int64) modified.tv_nsec;
    }

    bool operator== (const FileStamp& other) const noexcept
    {
        return file == other.file && exists == other.exists && size == other.size && inode == other.inode
               && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
    }

    bool isUnchanged() const
    {
        return *this == FileStamp (file);
    }

    juce::File file;
    bool exists = false;
    juce::int64 size = 0, inode = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
};

/** The asset-manager document of the skin folder: the user's saved views when they are to be used and exist. */
juce::File qmDocumentIn (const juce::File& folder, bool userViews)
{
    const auto user = folder.getChildFile ("user.sqory");
    return userViews && user.existsAsFile() ? user : folder.getChildFile ("QM.sqory");
}

struct StoredSkinSettings
{
    juce::String skinFile;
    bool userViews = false;
};

/** The two skin settings as the settings step gives them: the loaded values once they are loaded; before that the
    values of the user settings when the start has opened them, else of the bound settings file, read directly so
    that nothing is opened, moved aside or scrubbed before its time; with the settings' own defaults and limits; the
    defaults when there is no file. */
StoredSkinSettings storedSkinSettings()
{
    static constexpr const char* skinKey = "defaultSkinFile";
    static constexpr const char* viewsKey = "QMViewsPersistent";

    if (gQOR_FX_DEFAULT_SKIN_FILE[0] != 0)
        return { currentSkinSetting(), gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0 };

    juce::PropertySet stored;
    const juce::PropertySet* values = &stored;
    if (auto* storage = SettingsStorage::getInstanceWithoutCreating(); storage != nullptr && storage->isBound())
    {
        std::unique_ptr<juce::XmlElement> document;
        if (storage->areSettingsOpen())
            values = storage->getUserSettings();
        else if (GuardedXml::parse (storage->getSettingsFile(), document, SettingsStorage::maxSettingsFileBytes).wasOk()
                 && document->hasTagName ("PROPERTIES"))
            SettingsFile::readValues (*document, stored.getAllProperties());
    }

    const auto storedValue = [values] (const char* key, const juce::String& fallback)
    { return values->getValue (key, fallback); };

    StoredSkinSettings result;
    std::size_t count = 0;
    const auto* texts = getTextSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        if (juce::StringRef (texts[i].key) == juce::StringRef (skinKey))
        {
            char buffer[sizeof (gQOR_FX_DEFAULT_SKIN_FILE)] {};
            copyTextToSettingBuffer (buffer, sizeof (buffer), storedValue (skinKey, texts[i].defaultValue).toRawUTF8());
            result.skinFile = juce::String::fromUTF8 (buffer, (int) strnlen (buffer, sizeof (buffer)));
        }

    const auto* ints = getIntSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        if (juce::StringRef (ints[i].key) == juce::StringRef (viewsKey))
            result.userViews = juce::jlimit (ints[i].minimum, ints[i].maximum,
                                             storedValue (viewsKey, juce::String (ints[i].defaultValue)).getIntValue())
                               != 0;
    return result;
}

/** The user settings, when the settings storage has been bound to its file. */
juce::PropertiesFile* boundUserSettings()
{
    auto* storage = SettingsStorage::getInstanceWithoutCreating();
    if (storage == nullptr || ! storage->isBound())
        return nullptr;
    return storage->getUserSettings();
}
} // namespace

SkinManager::SkinManager (const juce::File& folder)
  : juce::FileBasedDocument (".qorml", "*.qorml", "Load Skin", "Save Skin"),
    executableFolder (folder == juce::File() ? juce::File (getDocumentPath()) : folder)
{
    initialize();
}

/** Everything one skin load reads, before any of it replaces the current skin. */
struct SkinManager::SkinRead
{
    juce::Result result = juce::Result::ok();
    std::unique_ptr<juce::XmlElement> skin, qm;
    juce::String archiveName, qmName;
    double version = 0.0;
    double engineVersion = 0.0;
    SkinAssets assets;
    juce::File qmDocument;         // the asset-manager document chosen, even when the read stopped before it
    std::vector<FileStamp> stamps; // every file read, as it was before it was read
    juce::File failedFile;         // the file a failed read stopped at, when it was not the skin document
    juce::StringArray skippedArchives; // archives left out of a read that went on without them, with why
};

/** A skin being read on a worker thread: the worker fills the read, then signals. */
struct SkinManager::PreparedSkin
{
    PreparedSkin (const juce::File& document, bool userViews)
      : file (document)
    {
        worker = std::thread (
            [this, userViews]
            {
                // Drawings are components: they are made on the message thread when the read is taken.
                read->assets.setDrawablesDeferred (true);
                read->result = readSkin (file, userViews, *read);
#if JUCE_LINUX && defined(__GLIBC__)
                // The documents and archives were read in this thread's own heap: the pages freed since go back to
                // the system rather than stay resident for the life of the editor.
                malloc_trim (0);
#endif
                StartTimeline::mark ("skin read (worker)");
                done.signal();
            });
    }

    // Reads of bounded files: the wait is bounded.
    ~PreparedSkin()
    {
        worker.join();
    }

    const juce::File file;
    std::unique_ptr<SkinRead> read = std::make_unique<SkinRead>();
    juce::WaitableEvent done { true };
    bool taken = false;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (PreparedSkin)
};

/** Workers that decode a list of pictures, each picture once (a lookup meanwhile waits for the one in progress). They
    hold the asset lock for reading one picture at a time; whoever changes the assets stops them first. */
struct SkinManager::DecodeAhead
{
    DecodeAhead (SkinManager& owner, std::vector<juce::int64> pictures)
      : manager (owner),
        hashes (std::move (pictures))
    {
        const auto count = (size_t) juce::jlimit (1, maxThreads, juce::SystemStats::getNumCpus() - 1);
        for (size_t i = 0; i < std::min (count, hashes.size()); ++i)
            workers.emplace_back ([this] { run(); });
    }

    ~DecodeAhead()
    {
        stop = true;
        finish();
    }

    void finish()
    {
        for (auto& worker : workers)
            if (worker.joinable())
                worker.join();
    }

    void run()
    {
        for (auto i = next++; i < hashes.size() && ! stop; i = next++)
        {
            const juce::ScopedReadLock sl (manager.assetLock);
            manager.assets.findImage (hashes[i]);
        }
        StartTimeline::mark ("pictures decoded ahead (worker)");
    }

    static constexpr int maxThreads = 4;

    SkinManager& manager;
    const std::vector<juce::int64> hashes;
    std::atomic<size_t> next { 0 };
    std::atomic<bool> stop { false };
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE (DecodeAhead)
};

SkinManager::~SkinManager()
{
    stopDecodingAhead();
    prepared.reset();
    clearXML();
    clearSingletonInstance();
    clearCaches();
}

juce::String SkinManager::getDocumentPath()
{
    const auto parent = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto path = parent.getFullPathName();
    return path.isEmpty() ? juce::String (".") : path;
}

juce::File SkinManager::getSkinFolder() const
{
    return executableFolder.getChildFile ("Skins");
}

juce::File SkinManager::getSkinDocumentFile (const juce::String& relativePath) const
{
    return childInside (getSkinFolder(), relativePath);
}

void SkinManager::initialize()
{
    skinNames.clear();
    skinFiles.clear();

    const auto folder = getSkinFolder();
    if (! folder.isDirectory())
        return;

    // Linked folders are followed, but each only once: a link back up the tree must not keep the start waiting.
    for (const auto& file : FileTreeWalker::findRegularFiles (folder, "*.sqory"))
    {
        const auto document = readRootTag (file, maxHeadBytes);
        if (document == nullptr || ! document->hasTagName ("SKIN"))
            continue; // not a skin; the asset-manager documents share the extension and end up here

        skinNames.add (document->getStringAttribute ("name"));
        skinFiles.add (file.getRelativePathFrom (folder));
    }
}

juce::String SkinManager::chooseSkinFile (const juce::String& setting) const
{
    return skinFiles.contains (setting) || skinFiles.isEmpty() ? setting : skinFiles[0];
}

void SkinManager::prepareSkin()
{
    prepared.reset();
    if (skinFiles.isEmpty())
        return;

    const auto stored = storedSkinSettings();
    const auto file = getSkinDocumentFile (chooseSkinFile (stored.skinFile));
    if (file != juce::File())
        prepared = std::make_unique<PreparedSkin> (file, stored.userViews);
}

bool SkinManager::isPreparedSkinReady() const
{
    return prepared != nullptr && prepared->done.wait (0);
}

bool SkinManager::takePreparedSkin (const juce::File& skinDocument, std::unique_ptr<SkinRead>& taken)
{
    if (prepared == nullptr)
        return false;

    // The early read has one chance, the first load after it; the wait is bounded, after it the caller reads itself.
    const auto unchanged = [this, &skinDocument]
    {
        const auto& read = *prepared->read;
        const auto userViews = gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0;
        if (read.qmDocument != qmDocumentIn (skinDocument.getParentDirectory(), userViews))
            return false;
        return std::all_of (read.stamps.begin(), read.stamps.end(),
                            [] (const FileStamp& stamp) { return stamp.isUnchanged(); });
    };
    const bool usable =
        ! prepared->taken && prepared->file == skinDocument && prepared->done.wait (preparedSkinWaitMs) && unchanged();
    if (usable)
        taken = std::move (prepared->read);
    prepared->taken = true;
    if (prepared->done.wait (0))
        prepared.reset(); // the worker has finished: nothing it read is kept
    return usable;
}

bool SkinManager::loadSkin()
{
    const auto setting = currentSkinSetting();
    const auto relativePath = chooseSkinFile (setting);
    if (relativePath != setting)
        storeSkinSetting (relativePath);

    if (skinFiles.isEmpty())
    {
        // An editor without any skin still starts; it is drawn with the framework's own look.
        skinLoaded = true;
        lastError = "No skin is installed in " + getSkinFolder().getFullPathName();
        return false;
    }

    if (loadSkin (relativePath))
        return true;

    // The chosen skin cannot be drawn at all (its failure was shown): the editor starts with another installed skin,
    // the shipped one first, rather than blank. The setting keeps the user's choice for the next start.
    const auto error = lastError;
    auto others = skinFiles;
    others.removeString (relativePath);
    others.sort (true);
    if (const auto shipped = others.indexOf (shippedSkinFile, true); shipped > 0)
        others.move (shipped, 0);
    for (const auto& other : others)
        if (loadSkin (other))
            return true;
    lastError = error;
    return false;
}

bool SkinManager::loadSkin (const juce::String& relativePath)
{
    const auto loaded = loadAndReport (relativePath);
    skinLoaded = true;
    return loaded;
}

bool SkinManager::loadAndReport (const juce::String& relativePath)
{
    const auto file = getSkinDocumentFile (relativePath);
    if (file == juce::File())
    {
        lastError = "The skin path \"" + relativePath + "\" does not name a file in the skin folder";
        reportFailure (getSkinFolder().getChildFile (PlatformPaths::toPlatformPath (relativePath)), lastError);
        return false;
    }

    lastFailedFile = juce::File();
    const auto result = loadFrom (file, false, false);
    if (result.failed())
    {
        lastError = result.getErrorMessage();
        // A damaged archive is named itself, not the document that names it.
        reportFailure (lastFailedFile != juce::File() ? lastFailedFile : file, lastError);
        return false;
    }

    lastError.clear();
    return true;
}

juce::StringArray SkinManager::getDamagedArchives() const
{
    auto damaged = assets.getDamagedArchives();
    for (const auto& skipped : skippedArchives)
        damaged.add (skipped.upToFirstOccurrenceOf ("\n", false, false));
    return damaged;
}

void SkinManager::noteMissingPicture (const juce::String& entryName)
{
    if (entryName.isEmpty())
        return;
    {
        const juce::ScopedReadLock sl (assetLock);
        if (assets.getDamagedArchives().isEmpty())
            return;
    }
    const juce::ScopedLock sl (missingLock);
    missingPictures.addIfNotAlreadyThere (entryName);
}

juce::StringArray SkinManager::getMissingPictures() const
{
    const juce::ScopedLock sl (missingLock);
    return missingPictures;
}

juce::String SkinManager::describeDamage() const
{
    const auto damaged = assets.getDamagedArchives();
    juce::StringArray failed;
    for (const auto& problem : getLoadProblems())
    {
        // A damaged archive's own line says no more than its paragraph below.
        const bool aboutAnArchive = std::any_of (damaged.begin(), damaged.end(), [&problem] (const juce::String& a)
                                                 { return problem.startsWith (juce::File (a).getFileName() + ": "); });
        if (! aboutAnArchive)
            failed.add (problem);
    }
    for (const auto& missing : getMissingPictures())
    {
        // A picture whose body failed is a load problem already ("name: why").
        const bool named = std::any_of (failed.begin(), failed.end(), [&missing] (const juce::String& line)
                                        { return line.startsWith (missing + ": "); });
        if (! named)
            failed.add (missing + ": not in the archive");
    }

    juce::StringArray paragraphs;
    for (const auto& archive : damaged)
        paragraphs.add (archive + "\n\nThe archive is damaged: the pictures that could be read from it are used.");
    for (const auto& skipped : skippedArchives)
        paragraphs.add (skipped + "\n\nThe asset manager is drawn without the pictures of this archive.");
    if (failed.isEmpty() && paragraphs.isEmpty())
        return {};

    if (! failed.isEmpty())
    {
        if (damaged.isEmpty())
        {
            paragraphs.insert (0, (skinArchive != juce::File() ? skinArchive.getFullPathName() : skinArchiveName)
                                      + "\n\nSome of the skin's pictures are damaged.");
        }
        auto list = juce::String ("These pictures could not be used; what shows them is drawn plainly:");
        for (int i = 0; i < juce::jmin (failed.size(), maxNamedPictures); ++i)
            list << "\n" << failed[i];
        if (failed.size() > maxNamedPictures)
            list << "\n... and " << (failed.size() - maxNamedPictures) << " more";
        paragraphs.add (list);
    }
    return "There was an error while trying to load the file:\n\n" + paragraphs.joinIntoString ("\n\n");
}

bool SkinManager::reportDamage()
{
    finishDecodingAhead(); // the pictures decoded ahead have said whether they decode
    const auto damage = describeDamage();
    if (damage.isEmpty())
        return false;
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, failureTitle, damage);
    return true;
}

void SkinManager::reportFailure (const juce::File& file, const juce::String& error)
{
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, failureTitle,
                                      "There was an error while trying to load the file:\n\n" + file.getFullPathName()
                                          + "\n\n" + error);
}

bool SkinManager::changeSkin (const juce::String& relativePath)
{
    if (relativePath.getNumBytesAsUTF8() + 1 > sizeof (gQOR_FX_DEFAULT_SKIN_FILE))
    {
        lastError = "The skin path is too long to be remembered: " + relativePath;
        reportFailure (getSkinFolder().getChildFile (PlatformPaths::toPlatformPath (relativePath)), lastError);
        return false;
    }

    // The new skin replaces the current one only when it loaded completely (see loadDocument).
    if (! loadAndReport (relativePath))
        return false;

    changingSkin = true;
    storeSkinSetting (relativePath);
    if (auto* registry = SkinableComponentList::getInstance())
        registry->skinChanged();
    changingSkin = false;
    reportDamage(); // the components have asked for the new skin's pictures
    return true;
}

bool SkinManager::loadSkinAtIndex (int index)
{
    if (! juce::isPositiveAndBelow (index, skinFiles.size()))
    {
        lastError = "There is no installed skin number " + juce::String (index);
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, failureTitle, lastError);
        return false;
    }
    return changeSkin (skinFiles[index]);
}

bool SkinManager::loadUserQMXML (bool user)
{
    const auto remembered = gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS;
    gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = user ? 1 : 0;
    const auto changed = changeSkin (currentSkinSetting());
    gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = remembered;
    return changed;
}

juce::Result SkinManager::saveQMXML (const juce::XmlElement* views, bool user)
{
    auto result = juce::Result::ok();
    const auto document = getSkinDocumentFile (currentSkinSetting());

    if (views == nullptr)
        result = juce::Result::fail ("There are no views to save");
    else if (document == juce::File())
        result = juce::Result::fail ("No skin is loaded, so there is no folder to save the views in");
    else
    {
        const auto target = document.getParentDirectory().getChildFile (user ? "user.sqory" : "QM.sqory");
        auto format = juce::XmlElement::TextFormat(); // UTF-8 header, no DTD
        format.lineWrapLength = 60;
        result = SafeFileWriter::writeWith (target,
                                            [views, &format] (juce::OutputStream& out)
                                            {
                                                views->writeTo (out, format);
                                                return true;
                                            });
    }

    lastError = result.getErrorMessage();
    if (result.failed())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Error whilst saving", lastError);
    return result;
}

juce::Image SkinManager::getImageFromHashcode (juce::int64 hash)
{
    if (auto* manager = getInstanceWithoutCreating())
        return manager->findImage (hash);
    return juce::ImageCache::getFromHashCode (hash);
}

juce::Image SkinManager::findImage (juce::int64 hash) const
{
    {
        const juce::ScopedReadLock sl (assetLock);
        auto image = assets.findImage (hash);
        if (image.isValid())
            return image;
    }
    return juce::ImageCache::getFromHashCode (hash);
}

juce::Image SkinManager::getImageFromHashcodeAndTest (juce::int64 hash)
{
    auto image = getImageFromHashcode (hash);
    if (image.isNull())
        image = getImageFromHashcode (juce::String (missingImageFileName).hashCode64());
    return image;
}

juce::Image SkinManager::findImageOrMissing (juce::int64 hash) const
{
    auto image = findImage (hash);
    if (image.isNull())
        image = findImage (juce::String (missingImageFileName).hashCode64());
    return image;
}

juce::Drawable* SkinManager::getDrawableAssetByFileName (const juce::String& name) const
{
    return assets.findDrawable (name);
}

juce::CustomTypeface* SkinManager::getTypefaceAssetByFileNameAndTest (const juce::String& name)
{
    auto* manager = getInstanceWithoutCreating();
    return manager != nullptr ? manager->findTypeface (name) : nullptr;
}

juce::CustomTypeface* SkinManager::findTypeface (const juce::String& name) const
{
    return assets.findTypeface (name, missingFontFileName);
}

void SkinManager::clearXML()
{
    skinXML.reset();
    qmXML.reset();
}

void SkinManager::clearCaches()
{
    stopDecodingAhead();
    {
        const juce::ScopedWriteLock sl (assetLock);
        assets.clear();
    }
    const juce::ScopedLock sl (missingLock); // they were the cleared skin's
    missingPictures.clear();
}

juce::String SkinManager::getDocumentTitle()
{
    const auto file = getFile();
    return file.existsAsFile() ? file.getFileNameWithoutExtension() : juce::String ("Unnamed");
}

juce::Result SkinManager::readSkin (const juce::File& skinDocument, bool userViews, SkinRead& read)
{
    const auto invalid = [] (const juce::String& fault) { return juce::Result::fail (notValidSkin + ": " + fault); };
    const auto unreadableArchive = [&invalid] (const juce::File& archive, const juce::Result& why)
    { return invalid ("the archive " + archive.getFileName() + " cannot be read (" + why.getErrorMessage() + ")"); };

    const auto folder = skinDocument.getParentDirectory();
    read.qmDocument = qmDocumentIn (folder, userViews);

    read.stamps.emplace_back (skinDocument);
    read.skin = GuardedXml::parseOrNull (skinDocument);
    if (read.skin == nullptr || ! read.skin->hasTagName ("SKIN"))
        return invalid ("the document " + skinDocument.getFileName() + " is not a skin document");

    read.archiveName = read.skin->getStringAttribute ("skin");
    read.version = read.skin->getDoubleAttribute ("version", 0.0);
    read.engineVersion = read.skin->getDoubleAttribute ("skinEngineVersion", 0.0);

    if (! std::equal_to<double>() (read.engineVersion, requiredEngineVersion))
        return juce::Result::fail ("Wrong Skin Engine Version; " + formatVersion (read.engineVersion)
                                   + " != " + formatVersion (requiredEngineVersion));

    const auto archive = childInside (folder, read.archiveName);
    if (read.archiveName.isEmpty() || archive == juce::File())
        return invalid ("the document " + skinDocument.getFileName() + " names no archive in its folder (\""
                        + read.archiveName + "\")");

    read.assets.setCachesDecodedImages (true);
    read.stamps.emplace_back (archive);
    if (const auto added = read.assets.addArchive (archive, true); added.failed())
    {
        read.failedFile = archive;
        return unreadableArchive (archive, added);
    }

    const auto& qmDocument = read.qmDocument;
    read.stamps.emplace_back (qmDocument);
    read.qm = GuardedXml::parseOrNull (qmDocument);
    if (read.qm == nullptr || ! read.qm->hasTagName ("QMSKIN"))
        return invalid ("the document " + qmDocument.getFileName() + " is missing or not an asset-manager document");

    read.qmName = read.qm->getStringAttribute ("skin");
    const auto qmArchive = childInside (folder, read.qmName);
    if (qmArchive == juce::File())
        return invalid ("the document " + qmDocument.getFileName() + " names no archive in its folder (\"" + read.qmName
                        + "\")");
    read.stamps.emplace_back (qmArchive);
    // The asset manager's pictures are not the editor's: without them its icons show the missing picture, and the
    // editor keeps its skin.
    if (const auto added = read.assets.addArchive (qmArchive, false); added.failed())
        read.skippedArchives.add (qmArchive.getFullPathName() + "\n\n" + added.getErrorMessage());

    return juce::Result::ok();
}

std::vector<juce::int64> SkinManager::namesOfFirstPictures() const
{
    std::vector<juce::int64> hashes;
    if (skinXML == nullptr)
        return hashes;

    // Every attribute that names a file: those that name no picture are passed over by the lookup.
    const std::function<void (const juce::XmlElement&, bool)> collect = [&] (const juce::XmlElement& element, bool deep)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (const auto& value = element.getAttributeValue (i); value.containsChar ('.'))
                hashes.push_back (value.hashCode64());
        if (deep)
            for (auto* child : element.getChildIterator())
                collect (*child, true);
    };
    for (const auto* tag :
         { "ControlUnitSkin", "ControlUnitSkinCollapsed", "GridUnitSkin", "GridUnitSkinCollapsed", "TitlebarSkin" })
        if (const auto* section = skinXML->getChildByName (tag))
            collect (*section, true);
    // The effect editor shows its first layout until a block is chosen: its frame, without the pages inside.
    if (const auto* layouts = skinXML->getChildByName ("EffectLayouts"))
        if (const auto* first = layouts->getFirstChildElement())
            collect (*first, false);

    std::sort (hashes.begin(), hashes.end());
    hashes.erase (std::unique (hashes.begin(), hashes.end()), hashes.end());
    return hashes;
}

void SkinManager::stopDecodingAhead()
{
    decodeAhead.reset();
}

void SkinManager::finishDecodingAhead()
{
    if (decodeAhead != nullptr)
        decodeAhead->finish();
}

bool SkinManager::isPictureDecoded (juce::int64 hash) const
{
    const juce::ScopedReadLock sl (assetLock);
    return assets.isDecoded (hash);
}

juce::Result SkinManager::loadDocument (const juce::File& skinDocument)
{
    stopDecodingAhead();

    // Everything is read first (or taken from prepareSkin's read of the same, unchanged files); the current skin is
    // replaced only when all of it loaded.
    std::unique_ptr<SkinRead> read;
    lastLoadPrepared = takePreparedSkin (skinDocument, read);
    if (! lastLoadPrepared)
    {
        read = std::make_unique<SkinRead>();
        read->result = readSkin (skinDocument, gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0, *read);
    }
    lastFailedFile = read->failedFile;
    if (read->result.failed())
        return read->result;
    read->assets.makeDeferredDrawables();
    skippedArchives = read->skippedArchives;
    {
        const juce::ScopedLock sl (missingLock);
        missingPictures.clear();
    }

    // The old asset-manager document lives until its readers have moved to the new one.
    const auto oldQM = std::move (qmXML);
    clearXML();
    skinXML = std::move (read->skin);
    qmXML = std::move (read->qm);
    skinArchiveName = read->archiveName;
    skinArchive = childInside (skinDocument.getParentDirectory(), skinArchiveName);
    qmArchiveName = read->qmName;
    skinVersion = read->version;
    skinEngineVersion = read->engineVersion;
    {
        const juce::ScopedWriteLock sl (assetLock);
        read->assets.moveTo (assets);
    }
    decodeAhead = std::make_unique<DecodeAhead> (*this, namesOfFirstPictures());
    qmDocumentListeners.call ([this, &oldQM] (QMDocumentListener& listener)
                              { listener.qmDocumentReplaced (oldQM.get(), qmXML.get()); });
    return juce::Result::ok();
}

juce::Result SkinManager::saveDocument (const juce::File&)
{
    return juce::Result::fail ("Couldn't write Skin");
}

juce::File SkinManager::getLastDocumentOpened()
{
    juce::RecentlyOpenedFilesList recent;
    recent.setMaxNumberOfItems (maxRecentFiles);
    if (auto* settings = boundUserSettings())
        recent.restoreFromString (settings->getValue (recentFilesKey));
    return recent.getFile (0);
}

void SkinManager::setLastDocumentOpened (const juce::File& file)
{
    auto* settings = boundUserSettings();
    if (settings == nullptr)
        return;

    juce::RecentlyOpenedFilesList recent;
    recent.setMaxNumberOfItems (maxRecentFiles);
    recent.restoreFromString (settings->getValue (recentFilesKey));
    recent.addFile (file);
    settings->setValue (recentFilesKey, recent.toString());
}
