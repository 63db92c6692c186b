/*
 * Translates between three ways of naming a workspace folder: a place number, a define as written
 * in XML, and a full path. Workspace paths are built afresh from the workspace setting, so a
 * change of the setting counts from the next call, and an unusable setting gives way to the
 * default root. repairWorkspaceFolders creates the folders that the lookups name. A second group
 * of methods searches XML trees: the skin document for views, tree views and icon names, and node
 * trees for the node of a folder. The skin comes through callbacks that setSkinSource stores under
 * a lock.
 */
#include "QMXMLParserHelper.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/PlatformFiles.h"
#include "framework/XmlAttributeReader.h"

namespace
{
// One row per folder of the workspace. The paths, the folder repair and the defines by number are
// all read from these rows, so place must agree with WorkspaceFolders and with defineOrder.
struct Place
{
    int place;
    const char* relative; // stored with backslashes, as the workspace writes them
    const char* define;   // the define that names the place, or null
};

// clang-format off
constexpr Place places[] = {
    { 1, "", nullptr },
    { 2, "QorEdit", "QOREDIT_ROOT" },
    { 3, "QorEdit\\Banks", "QOREDIT_BANKS" },
    { 4, "QorEdit\\Presets", "QOREDIT_PRESETS" },
    { 5, "QorEdit\\Effects", "QOREDIT_EFFECTS" },
    { 6, "QorEdit\\Cabs", "QOREDIT_CABS" },
    { 7, "Utilities", "UTILITIES_ROOT" },
    { 8, "Utilities\\Cache", "UTILITIES_CACHE" },
    { 9, "Utilities\\Backups", "UTILITIES_BACKUPS" },
    { 10, "Utilities\\Limbo", "UTILITIES_LIMBO" },
    { 11, "Utilities\\Snapshots", "UTILITIES_SNAPSHOTS" },
    { 12, "Utilities\\Favorites", "UTILITIES_FAVORITES" },
    { 13, "QorChange", "QORCHANGE_ROOT" },
    { 14, "QorChange\\Presets", "QORCHANGE_PRESETS" },
    { 15, "QorChange\\Cabs", "QORCHANGE_CABS" },
    { 16, "QorChange\\Effects", "QORCHANGE_EFFECTS" },
    { 17, "QorChange\\Keepers", "KEEPERS_ROOT" },
    { 18, "QorChange\\Keepers\\Presets", "KEEPERS_PRESETS" },
    { 19, "QorChange\\Keepers\\Cabs", "KEEPERS_CABS" },
    { 20, "QorChange\\Keepers\\Effects", "KEEPERS_EFFECTS" },
    { 21, "QorFx", "QORFX_ROOT" },
    { 22, "QorFx\\BankA", "QORFX_BANKA" },
    { 23, "QorFx\\BankB", "QORFX_BANKB" },
    { 24, "QorFx\\BankC", "QORFX_BANKC" },
    { 25, "QorFx\\Cabs", "QORFX_CABS" },
    { 26, "Temp", nullptr },
    { 27, "CnP", nullptr },
};

// The order in which defines are recognised, and the place each names (0: a special define).
constexpr std::pair<const char*, int> defineOrder[] = {
    { "QOREDIT_ROOT", 2 }, { "QOREDIT_BANKS", 3 }, { "QOREDIT_PRESETS", 4 }, { "QOREDIT_CABS", 6 },
    { "QOREDIT_EFFECTS", 5 }, { "UTILITIES_ROOT", 7 }, { "UTILITIES_LIMBO", 10 }, { "UTILITIES_BACKUPS", 9 },
    { "UTILITIES_CACHE", 8 }, { "UTILITIES_SNAPSHOTS", 11 }, { "UTILITIES_FAVORITES", 12 },
    { "QORCHANGE_ROOT", 13 }, { "QORCHANGE_PRESETS", 14 }, { "QORCHANGE_CABS", 15 }, { "QORCHANGE_EFFECTS", 16 },
    { "KEEPERS_ROOT", 17 }, { "KEEPERS_PRESETS", 18 }, { "KEEPERS_EFFECTS", 20 }, { "KEEPERS_CABS", 19 },
    { "COMPUTER_WORKSPACE", 1 }, { "COMPUTER_DESKTOP", 29 }, { "COMPUTER_DOCUMENTS", 30 },
    { "QORFX_ROOT", 21 }, { "QORFX_BANKA", 22 }, { "QORFX_BANKB", 23 }, { "QORFX_BANKC", 24 },
    { "QORFX_CABS", 25 }, { "COMPUTER_ROOT", 0 }, { "COMPUTER_ROOT_DRIVES", 0 },
};

// Places that have a define when asked by number.
constexpr int placesWithDefine[] = { 3, 4, 5, 6, 8, 9, 10, 11, 14, 15, 17, 19, 20, 22, 23, 24, 25, 29, 30 };

// Read in both directions, so each value and each name may stand here once.
constexpr std::pair<const char*, int> fileTypeDefines[] = {
    { "BANK", 1 }, { "SYSTEM", 16 }, { "PRESET", 2 }, { "EFFECT", 4 }, { "CAB", 8 }, { "FOLDER", 64 },
    { "FAVORITE", 128 }, { "FILE", 32 }, { "DRIVE", 256 }, { "CDROM", 512 }, { "REMOVABLE", 1024 }, { "ANY", 2048 },
};

// Read from name to value alone, so two names may share a value, as BANK and BANK2 do with 1.
constexpr std::pair<const char*, int> sysexTypeDefines[] = {
    { "BANK", 1 }, { "PRESET", 2 }, { "EFFECT", 4 }, { "CAB", 8 }, { "BANK2", 1 }, { "SYSTEM2", 512 },
    { "PRESET2", 16 }, { "EFFECT2", 64 }, { "TONEMATCH", 128 }, { "CAB2", 32 },
};
// clang-format on

juce::String withSeparator (const juce::String& path)
{
    // Adds a separator without looking for one, so the path must not end in one already.
    return path + juce::File::getSeparatorString();
}

/** The framework's notion of a full path: "~" expanded, relative paths resolved, backslashes turned into "/". */
juce::String fullPath (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path.replaceCharacter ('\\', '/')).getFullPathName();
}

/** The workspace setting, or empty when it cannot be the workspace root. */
juce::String usableWorkspaceSetting()
{
    const juce::String setting (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    return QMXMLParserHelper::checkWorkspaceSetting (setting).wasOk() ? setting : juce::String();
}

// The skin document matches element and attribute names without regard to case, values exactly.
bool isTag (const juce::XmlElement& element, juce::StringRef tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

juce::String attribute (const juce::XmlElement& element, juce::StringRef name)
{
    return XmlAttributeReader::getString (element, name);
}

juce::XmlElement* firstChild (const juce::XmlElement* parent, juce::StringRef tag)
{
    // A null parent gives null, so that lookups can be nested without a test at each level.
    if (parent != nullptr)
        for (auto* child : parent->getChildIterator())
            if (isTag (*child, tag))
                return child;

    return nullptr;
}

juce::XmlElement* findNamedChild (juce::XmlElement* skin, const char* group, const char* tag, const juce::String& name)
{
    if (auto* parent = firstChild (skin, group))
        for (auto* child : parent->getChildIterator())
            if (isTag (*child, tag) && attribute (*child, "name") == name)
                return child;

    return nullptr;
}
} // namespace

QE_IMPLEMENT_SINGLETON (QMXMLParserHelper)

QMXMLParserHelper::QMXMLParserHelper()
  : utilities (AssetUtilities::getInstance())
{
}

QMXMLParserHelper::~QMXMLParserHelper()
{
    clearSingletonInstance();
}

//==============================================================================
juce::Result QMXMLParserHelper::checkWorkspaceSetting (const juce::String& setting)
{
    if (setting.isEmpty())
        return juce::Result::ok();

    const auto path = setting.trim().replaceCharacter ('\\', '/');
    if (! juce::File::isAbsolutePath (path))
        return juce::Result::fail ("it is not a full path");
    // Whole path parts are compared, so /a/../b is refused while /a/..b passes.
    if (juce::StringArray::fromTokens (path, "/", {}).contains (".."))
        return juce::Result::fail ("it goes up through \"..\"");

    const juce::File folder (fullPath (path));
    if (folder.getParentDirectory() == folder)
        return juce::Result::fail ("it is the root of the file system");
    return juce::Result::ok();
}

juce::String QMXMLParserHelper::getWorkSpacePath() const
{
    juce::String setting (usableWorkspaceSetting());
    if (setting.isEmpty())
        setting = "~/Documents/Corvane Audio/Workspace";

    return fullPath (setting);
}

// Empty when the default is in use, which lets a caller tell a chosen workspace from the default
// that getWorkSpacePath fills in.
juce::String QMXMLParserHelper::getCurrentWorkspacePath() const
{
    const auto setting = usableWorkspaceSetting();
    return setting.isEmpty() ? juce::String() : fullPath (setting);
}

// With the root /w, place 4 gives /w/QorEdit/Presets/ with a separator at the end, which matters
// to getXMLDefineFromPath when it compares; the desktop and documents folders come without one.
juce::String QMXMLParserHelper::getWorkspaceFolderPath (int place) const
{
    if (place == WorkspaceFolders::COMPUTER_DESKTOP)
        return juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName();
    if (place == WorkspaceFolders::COMPUTER_DOCUMENTS)
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    return withSeparator (getWorkspaceFolder (juce::File (getWorkSpacePath()), place).getFullPathName());
}

juce::File QMXMLParserHelper::getWorkspaceFolder (const juce::File& root, int place)
{
    juce::String relative;
    // A number with no row, such as 0, leaves relative empty and so gives the root, just as place
    // 1 does.
    for (const auto& entry : places)
        if (entry.place == place)
            relative = entry.relative;

    return relative.isEmpty() ? root : root.getChildFile (relative.replaceCharacter ('\\', '/'));
}

juce::String QMXMLParserHelper::getPathFromXMLDefine (const juce::String& define) const
{
    const auto trimmed = define.trim();

    // Names must match exactly, case included, once the spaces around them are gone. Anything else
    // ends in an empty string, which other methods use as the test for whether a text is a define.
    for (const auto& [name, place] : defineOrder)
    {
        if (trimmed != name)
            continue;

        if (place == 0)
            return trimmed; // the computer's own markers map to themselves
        // The root is returned without the trailing separator that getWorkspaceFolderPath would
        // add.
        if (place == WorkspaceFolders::WORKSPACE_ROOT)
            return getWorkSpacePath();

        return getWorkspaceFolderPath (place);
    }
    return {};
}

juce::String QMXMLParserHelper::getXMLDefineFromPath (int place) const
{
    // Having a define in places is not enough: 2 is not in this list, so QOREDIT_ROOT turns into a
    // path but its number gives an empty string.
    if (std::find (std::begin (placesWithDefine), std::end (placesWithDefine), place) == std::end (placesWithDefine))
        return {};

    if (place == WorkspaceFolders::COMPUTER_DESKTOP)
        return "COMPUTER_DESKTOP";
    if (place == WorkspaceFolders::COMPUTER_DOCUMENTS)
        return "COMPUTER_DOCUMENTS";

    for (const auto& entry : places)
        if (entry.place == place && entry.define != nullptr)
            return entry.define;

    return {};
}

juce::String QMXMLParserHelper::getXMLDefineFromPath (const juce::String& path) const
{
    // The text must equal the built path, trailing separator included: /w/QorEdit/Presets/ gives
    // QOREDIT_PRESETS, but without the last / it gives nothing. The workspace root with its
    // separator already matches at place 0, which has no define, and so ends empty.
    for (int place = 0; place <= WorkspaceFolders::CNP; ++place)
        if (path == getWorkspaceFolderPath (place))
            return getXMLDefineFromPath (place);

    return {};
}

juce::String QMXMLParserHelper::expandWorkspaceDirectory (const juce::String& defineOrPath) const
{
    if (auto path = getPathFromXMLDefine (defineOrPath); path.isNotEmpty())
        return path;

    // isAbsolutePath comes before the File is made, as juce::File expects a full path. A folder
    // that does not exist, or a file, is returned unchanged.
    if (defineOrPath.isNotEmpty() && juce::File::isAbsolutePath (defineOrPath)
        && juce::File (defineOrPath).isDirectory() && ! defineOrPath.endsWith (juce::File::getSeparatorString()))
        return withSeparator (defineOrPath);

    return defineOrPath;
}

void QMXMLParserHelper::repairWorkspaceFolders() const
{
    const juce::String setting (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    if (const auto check = checkWorkspaceSetting (setting); check.failed())
    {
        // Cutting the global text to nothing makes the default the workspace from here on. setting
        // is a copy, so the message can still quote the refused text.
        gQOR_FX_DEFAULT_WORKSPACE_FOLDER[0] = 0;
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Workspace Folder",
                                          "The workspace folder \"" + setting
                                              + "\" cannot be used: " + check.getErrorMessage()
                                              + ". The default workspace " + getWorkSpacePath() + " is used instead.");
    }
    else if (setting.isNotEmpty())
    {
        const juce::File root (fullPath (setting));
        if (! root.exists())
            root.createDirectory();
    }

    // Runs from the root to the last folder of the workspace, parents before children; a default
    // root is made here too. What exists is left alone, so this can be called repeatedly.
    for (int place = WorkspaceFolders::WORKSPACE_ROOT; place <= WorkspaceFolders::CNP; ++place)
    {
        const juce::File folder (getWorkspaceFolderPath (place));
        if (! folder.exists())
            folder.createDirectory();
    }
}

juce::String QMXMLParserHelper::getPre1WorkSpacePath() const
{
    return {};
}

void QMXMLParserHelper::getRootPaths (juce::StringArray& names, juce::StringArray& paths, juce::Array<int>& types) const
{
    // Volumes are appended, one entry to each list, so lists of equal length on entry keep
    // matching by index; earlier entries stay.
    for (const auto& volume : PlatformFiles::getMountedVolumes())
    {
        paths.add (volume.path);
        names.add (volume.name);
        types.add (AssetTypes::DRIVE);
    }
}

bool QMXMLParserHelper::isInsideWorkspace (const juce::File& file) const
{
    // isAChildOf accepts a path at any depth below the root; the root itself does not count as
    // inside.
    return file.isAChildOf (juce::File (getWorkSpacePath()));
}

//==============================================================================
void QMXMLParserHelper::setSkinSource (SkinSource source)
{
    // The callbacks run while this lock is held, so the source is not replaced during a call; a
    // callback must not wait for another thread that wants the lock.
    const juce::ScopedLock sl (skinSourceLock);
    skinSource = std::move (source);
}

juce::XmlElement* QMXMLParserHelper::getSkinDocument() const
{
    const juce::ScopedLock sl (skinSourceLock);
    // The lock ends with the return, so it does not guard the document itself: whoever supplies it
    // has to keep it alive while the pointer is in use.
    return skinSource.document ? skinSource.document() : nullptr;
}

juce::Image QMXMLParserHelper::imageNamed (const juce::String& fileName) const
{
    const juce::ScopedLock sl (skinSourceLock);
    // The source is asked by the 64-bit hash of the name, so it must key its images by the same
    // hash of the same spelling, case included.
    return skinSource.image ? skinSource.image (fileName.hashCode64()) : juce::Image();
}

juce::XmlElement* QMXMLParserHelper::getViewXMLByNameFromQMSKIN (juce::XmlElement* skin, const juce::String& name)
{
    return findNamedChild (skin, "VIEWS", "VIEW", name);
}

juce::XmlElement* QMXMLParserHelper::getTreeViewXMLByNameFromQMSKIN (juce::XmlElement* skin, const juce::String& name)
{
    return findNamedChild (skin, "TREEVIEWS", "TREEVIEW", name);
}

juce::XmlElement* QMXMLParserHelper::getTreeViewFromView (juce::XmlElement* skin, juce::XmlElement* view)
{
    if (view == nullptr)
        return nullptr;

    // The view names its tree view in the treeview attribute of its first TREEPANEL; the element
    // itself stands under TREEVIEWS in the skin.
    if (auto* panel = firstChild (view, "TREEPANEL"))
        return getTreeViewXMLByNameFromQMSKIN (skin, attribute (*panel, "treeview"));

    return nullptr;
}

juce::String QMXMLParserHelper::getXMLDefineFromFileType (int assetType)
{
    // Values are compared whole, not as flags: 2 gives PRESET, but 3 gives an empty string.
    for (const auto& [name, value] : fileTypeDefines)
        if (value == assetType)
            return name;

    return {};
}

int QMXMLParserHelper::getFileTypeFromXMLDefine (const juce::String& define)
{
    const auto trimmed = define.trim();
    for (const auto& [name, value] : fileTypeDefines)
        if (trimmed == name)
            return value;

    return trimmed.isEmpty() || trimmed == "*.*" ? (int) AssetTypes::ANY : 0;
}

int QMXMLParserHelper::getSysexTypeFromXMLDefine (const juce::String& define)
{
    const auto trimmed = define.trim();
    for (const auto& [name, value] : sysexTypeDefines)
        if (trimmed == name)
            return value;

    return SysexTypes::UNKNOWN;
}

juce::XmlElement* QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (juce::XmlElement* parent,
                                                                              const juce::String& tag,
                                                                              const juce::String& attributeName,
                                                                              const juce::String& value)
{
    if (parent == nullptr)
        return nullptr;

    // hasAttribute is tested as well, so an element lacking the attribute does not match even when
    // value is empty.
    if (isTag (*parent, tag) && XmlAttributeReader::hasAttribute (*parent, attributeName)
        && attribute (*parent, attributeName) == value)
        return parent;

    for (auto* child : parent->getChildIterator())
        if (auto* found = findNodeFromParentWithAttributeAndValue (child, tag, attributeName, value))
            return found;

    return nullptr;
}

juce::XmlElement* QMXMLParserHelper::findNodeFromParentWithPathContaining (juce::XmlElement* node,
                                                                           const juce::String& path) const
{
    if (node == nullptr)
        return nullptr;

    if (isTag (*node, "NODE"))
    {
        const auto nodePath = getPathFromXMLDefine (attribute (*node, "function"));
        if (nodePath.isNotEmpty())
        {
            if (nodePath == path)
                return node;
            // A node without children also stands for what lies below its folder: a leaf for
            // /w/QorEdit/Presets/ is found for /w/QorEdit/Presets/Rock/. A node with children
            // matches by equal path alone, so the search goes on to its children.
            if (path.contains (nodePath) && node->getNumChildElements() == 0)
                return node;
        }
    }

    for (auto* child : node->getChildIterator())
        if (auto* found = findNodeFromParentWithPathContaining (child, path))
            return found;

    return nullptr;
}

juce::XmlElement* QMXMLParserHelper::getWorkspaceParentNodeFromPath (juce::XmlElement* root, const juce::String&,
                                                                     const juce::String& defineOrPath) const
{
    // Takes either form: a define is kept, trimmed, and a path is turned into its define.
    auto define =
        getPathFromXMLDefine (defineOrPath).isNotEmpty() ? defineOrPath.trim() : getXMLDefineFromPath (defineOrPath);
    // Text that leads to no define gives the root, whereas a define that no node carries gives
    // null.
    if (define.isEmpty() || root == nullptr)
        return root;

    if (isTag (*root, "NODE") && attribute (*root, "function") == define)
        return root;

    for (auto* child : root->getChildIterator())
        if (auto* found = findNodeFromParentWithAttributeAndValue (child, "NODE", "function", define))
            return found;

    return nullptr;
}

juce::String QMXMLParserHelper::getIconFilenameForFileTypeFromDefine (const juce::String& define, int effectId,
                                                                      bool edited, bool unrecognised) const
{
    auto* skin = getSkinDocument();
    auto* fileTypes = firstChild (skin, "FILETYPES");
    if (fileTypes == nullptr)
        return {};

    juce::XmlElement* found = nullptr;
    for (auto* type : fileTypes->getChildIterator())
    {
        if (! isTag (*type, "TYPE") || attribute (*type, "name") != define)
            continue;

        if (define != "EFFECT")
        {
            found = type;
            break;
        }

        // An effectId of 215 looks for id 200, 106 for 106; an entry without an id reads as 0.
        const auto wanted = juce::jmin (effectId, 200); // the shunts above 200 share the entry of 200
        for (auto* entry : type->getChildIterator())
            if (isTag (*entry, "TYPE") && XmlAttributeReader::getInt (*entry, "id", 0) == wanted)
            {
                found = entry;
                break;
            }
    }

    if (found == nullptr)
        return {};

    // Edited comes before unrecognised, and each needs an icon of its own in the skin: with both
    // flags set and only iconUnknown given, that one is used; with neither given, the plain icon.
    if (edited && attribute (*found, "iconEdited").isNotEmpty())
        return attribute (*found, "iconEdited");
    if (unrecognised && attribute (*found, "iconUnknown").isNotEmpty())
        return attribute (*found, "iconUnknown");

    return attribute (*found, "icon");
}

juce::String QMXMLParserHelper::getIconFilenameForFileType (int assetType, int effectId, bool edited,
                                                            bool unrecognised) const
{
    return getIconFilenameForFileTypeFromDefine (getXMLDefineFromFileType (assetType), effectId, edited, unrecognised);
}

juce::Image QMXMLParserHelper::getIconForFileType (int assetType, int effectId, bool edited, bool unrecognised,
                                                   bool overlay) const
{
    auto icon = imageNamed (getIconFilenameForFileType (assetType, effectId, edited, unrecognised));
    if (! overlay || ! icon.isValid())
        return icon;

    // Copies of a juce::Image share their pixels, so without this the overlay could also be drawn
    // into the image held by the skin source.
    icon.duplicateIfShared();

    juce::String overlayName;
    if (auto* noop = firstChild (firstChild (getSkinDocument(), "ICONOVERLAYS"), "NOOP"))
        overlayName = attribute (*noop, "image");

    // The overlay is drawn unscaled from the top left corner; if no valid image is found for it,
    // the icon is returned without it.
    if (const auto noopImage = imageNamed (overlayName); noopImage.isValid())
    {
        juce::Graphics g (icon);
        g.drawImageAt (noopImage, 0, 0);
    }
    return icon;
}
