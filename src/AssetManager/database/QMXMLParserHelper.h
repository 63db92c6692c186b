#pragma once

// QMXMLParserHelper: the workspace folder tree of the asset manager (places 1 .. 30, their defines, repair of missing
// folders, the computer's drives) and the lookups in the asset-manager skin document "QMSKIN" (views, tree views, tree
// nodes, asset-kind defines and file-type icons). Nothing is cached: every call reads the workspace setting and the
// current skin document again. The workspace operations may run on any thread; the skin lookups read the skin
// document and run on the message thread.

#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

class AssetUtilities;

/** The places of the workspace. 0 and 28 are no places and stand for the root, like every value outside 1 .. 30. */
namespace WorkspaceFolders
{
enum Type : int
{
    NONE = 0,
    WORKSPACE_ROOT = 1,
    QOREDIT_ROOT = 2,
    QOREDIT_BANKS = 3,
    QOREDIT_PRESETS = 4,
    QOREDIT_EFFECTS = 5,
    QOREDIT_CABS = 6,
    UTILITIES_ROOT = 7,
    UTILITIES_CACHE = 8,
    UTILITIES_BACKUPS = 9,
    UTILITIES_LIMBO = 10,
    UTILITIES_SNAPSHOTS = 11,
    UTILITIES_FAVORITES = 12,
    QORCHANGE_ROOT = 13,
    QORCHANGE_PRESETS = 14,
    QORCHANGE_CABS = 15,
    QORCHANGE_EFFECTS = 16,
    KEEPERS_ROOT = 17,
    KEEPERS_PRESETS = 18,
    KEEPERS_CABS = 19,
    KEEPERS_EFFECTS = 20,
    QORFX_ROOT = 21,
    QORFX_BANKA = 22,
    QORFX_BANKB = 23,
    QORFX_BANKC = 24,
    QORFX_CABS = 25,
    TEMP = 26,
    CNP = 27,
    NOT_A_PLACE = 28,
    COMPUTER_DESKTOP = 29,
    COMPUTER_DOCUMENTS = 30
};
} // namespace WorkspaceFolders

class QMXMLParserHelper final : public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (QMXMLParserHelper)

    QMXMLParserHelper();
    ~QMXMLParserHelper() override;

    juce::String getName() const override { return "QMXMLParserHelper"; }

    //==============================================================================
    // Workspace folders. Any thread.

    /** The workspace root as a full path without trailing separator: the setting "defaultWorkspaceFolder", else
        (empty or refused by checkWorkspaceSetting) "~/Documents/Corvane Audio/Workspace". */
    juce::String getWorkSpacePath() const;
    /** The setting's text as a full path; empty when the setting is empty. */
    juce::String getCurrentWorkspacePath() const;
    /** The full path of a place, ending in a separator; 29 and 30 (desktop, documents) without one. */
    juce::String getWorkspaceFolderPath (int place) const;
    /** The folder of a place 1 .. 27 under a root that need not be the workspace setting's; the root for others. */
    static juce::File getWorkspaceFolder (const juce::File& root, int place);
    /** The path a define names (trimmed, case-sensitive), or empty when the text is no define. */
    juce::String getPathFromXMLDefine (const juce::String& define) const;
    /** The define of a place, or empty for places that have none in this direction. */
    juce::String getXMLDefineFromPath (int place) const;
    /** The define of the place whose path (with its trailing separator) equals path exactly, or empty. */
    juce::String getXMLDefineFromPath (const juce::String& path) const;
    /** A define's path, or the text made to end in a separator when it names an existing folder, else the text. */
    juce::String expandWorkspaceDirectory (const juce::String& defineOrPath) const;
    /** Creates the set root and every missing place 1 .. 27; an existing file of a place's name is left alone. A
        setting that checkWorkspaceSetting refuses is cleared first (so the default workspace is used and saved) and
        the user is told why through the dialog seam. Message thread. */
    void repairWorkspaceFolders() const;
    /** Ok for an empty setting or a full path below the root of the file system; a relative path (which would
        scatter the workspace over the current folder), a path through "..", or the root itself fails with the
        reason. */
    static juce::Result checkWorkspaceSetting (const juce::String& setting);
    /** The workspace of releases before 1.0; such a pointer exists only on another platform, so always empty. */
    juce::String getPre1WorkSpacePath() const;
    /** Appends one entry per drive (mounted file system) to the lists; the kind is AssetTypes::DRIVE. */
    void getRootPaths (juce::StringArray& names, juce::StringArray& paths, juce::Array<int>& types) const;

    /** True when file lies inside the workspace root (never the root itself). */
    bool isInsideWorkspace (const juce::File& file) const;

    //==============================================================================
    // Skin document lookups. Message thread.

    /** Where the current asset-manager skin document and its images come from (the skin manager installs these). */
    struct SkinSource
    {
        std::function<juce::XmlElement*()> document;         // the root "QMSKIN", or null
        std::function<juce::Image (juce::int64 hash)> image; // the image of a file-name hash, or the missing image
    };
    void setSkinSource (SkinSource source);
    juce::XmlElement* getSkinDocument() const;

    static juce::XmlElement* getViewXMLByNameFromQMSKIN (juce::XmlElement* skin, const juce::String& name);
    static juce::XmlElement* getTreeViewXMLByNameFromQMSKIN (juce::XmlElement* skin, const juce::String& name);
    static juce::XmlElement* getTreeViewFromView (juce::XmlElement* skin, juce::XmlElement* view);

    static juce::String getXMLDefineFromFileType (int assetType);
    static int getFileTypeFromXMLDefine (const juce::String& define);
    static int getSysexTypeFromXMLDefine (const juce::String& define);

    static juce::XmlElement* findNodeFromParentWithAttributeAndValue (juce::XmlElement* parent, const juce::String& tag,
                                                                      const juce::String& attribute,
                                                                      const juce::String& value);
    juce::XmlElement* findNodeFromParentWithPathContaining (juce::XmlElement* node, const juce::String& path) const;
    juce::XmlElement* getWorkspaceParentNodeFromPath (juce::XmlElement* root, const juce::String& path,
                                                      const juce::String& defineOrPath) const;

    juce::String getIconFilenameForFileTypeFromDefine (const juce::String& define, int effectId, bool edited,
                                                       bool unrecognised) const;
    juce::String getIconFilenameForFileType (int assetType, int effectId, bool edited, bool unrecognised) const;
    /** The icon image of a kind; with overlay the NOOP overlay is drawn over an unshared copy. */
    juce::Image getIconForFileType (int assetType, int effectId, bool edited, bool unrecognised, bool overlay) const;

private:
    juce::Image imageNamed (const juce::String& fileName) const;

    AssetUtilities* utilities = nullptr;
    SkinSource skinSource;
    juce::CriticalSection skinSourceLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMXMLParserHelper)
};
