#include "SkinManager.h"

#include "SkinableComponentList.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "framework/DialogService.h"
#include "framework/FileTreeWalker.h"
#include "framework/GuardedXml.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"

#include <cstdio>
#include <functional>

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

SkinManager::~SkinManager()
{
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
        const auto document = GuardedXml::parseOrNull (file);
        if (document == nullptr || ! document->hasTagName ("SKIN"))
            continue; // not a skin; the asset-manager documents share the extension and end up here

        skinNames.add (document->getStringAttribute ("name"));
        skinFiles.add (file.getRelativePathFrom (folder));
    }
}

bool SkinManager::loadSkin()
{
    auto relativePath = currentSkinSetting();

    if (! skinFiles.contains (relativePath) && ! skinFiles.isEmpty())
    {
        relativePath = skinFiles[0];
        storeSkinSetting (relativePath);
    }

    if (skinFiles.isEmpty())
    {
        // An editor without any skin still starts; it is drawn with the framework's own look.
        skinLoaded = true;
        lastError = "No skin is installed in " + getSkinFolder().getFullPathName();
        return false;
    }

    return loadSkin (relativePath);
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

    const auto result = loadFrom (file, false, false);
    if (result.failed())
    {
        lastError = result.getErrorMessage();
        reportFailure (file, lastError);
        return false;
    }

    lastError.clear();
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
    const juce::ScopedWriteLock sl (assetLock);
    assets.clear();
}

juce::String SkinManager::getDocumentTitle()
{
    const auto file = getFile();
    return file.existsAsFile() ? file.getFileNameWithoutExtension() : juce::String ("Unnamed");
}

juce::Result SkinManager::loadDocument (const juce::File& skinDocument)
{
    // Everything is read into these first; the current skin is replaced only when all of it loaded.
    const auto invalid = [] (const juce::String& fault) { return juce::Result::fail (notValidSkin + ": " + fault); };
    const auto unreadableArchive = [&invalid] (const juce::File& archive, const juce::Result& why)
    { return invalid ("the archive " + archive.getFileName() + " cannot be read (" + why.getErrorMessage() + ")"); };

    auto newSkin = GuardedXml::parseOrNull (skinDocument);
    if (newSkin == nullptr || ! newSkin->hasTagName ("SKIN"))
        return invalid ("the document " + skinDocument.getFileName() + " is not a skin document");

    const auto archiveName = newSkin->getStringAttribute ("skin");
    const auto version = newSkin->getDoubleAttribute ("version", 0.0);
    const auto engineVersion = newSkin->getDoubleAttribute ("skinEngineVersion", 0.0);

    if (! std::equal_to<double>() (engineVersion, requiredEngineVersion))
        return juce::Result::fail ("Wrong Skin Engine Version; " + formatVersion (engineVersion)
                                   + " != " + formatVersion (requiredEngineVersion));

    const auto folder = skinDocument.getParentDirectory();
    const auto archive = childInside (folder, archiveName);
    if (archiveName.isEmpty() || archive == juce::File())
        return invalid ("the document " + skinDocument.getFileName() + " names no archive in its folder (\""
                        + archiveName + "\")");

    SkinAssets newAssets;
    newAssets.setCachesDecodedImages (true);
    if (const auto added = newAssets.addArchive (archive, true); added.failed())
        return unreadableArchive (archive, added);

    const auto userViews = folder.getChildFile ("user.sqory");
    const auto qmDocument = gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0 && userViews.existsAsFile()
                                ? userViews
                                : folder.getChildFile ("QM.sqory");

    auto newQM = GuardedXml::parseOrNull (qmDocument);
    if (newQM == nullptr || ! newQM->hasTagName ("QMSKIN"))
        return invalid ("the document " + qmDocument.getFileName() + " is missing or not an asset-manager document");

    const auto qmName = newQM->getStringAttribute ("skin");
    const auto qmArchive = childInside (folder, qmName);
    if (qmArchive == juce::File())
        return invalid ("the document " + qmDocument.getFileName() + " names no archive in its folder (\"" + qmName
                        + "\")");
    if (const auto added = newAssets.addArchive (qmArchive, false); added.failed())
        return unreadableArchive (qmArchive, added);

    // The old asset-manager document lives until its readers have moved to the new one.
    const auto oldQM = std::move (qmXML);
    clearXML();
    skinXML = std::move (newSkin);
    qmXML = std::move (newQM);
    skinArchiveName = archiveName;
    qmArchiveName = qmName;
    skinVersion = version;
    skinEngineVersion = engineVersion;
    {
        const juce::ScopedWriteLock sl (assetLock);
        newAssets.moveTo (assets);
    }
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
