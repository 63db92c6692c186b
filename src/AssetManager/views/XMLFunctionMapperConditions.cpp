// The command layer's conditions: the gate attributes of menu entries and list columns, and the evaluator of the
// CONDITIONS a skin document names them by. Skin documents are outside input: a chain of condition references that
// comes back to a condition already on its path stops resolving, and an evaluation reads at most maxConditionTerms
// terms. Message thread.

#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/QM_XML.h"
#include "AssetManager/views/XMLFunctionMapperXml.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "core/SettingsKeys.h"

#include <optional>
#include <unordered_map>
#include <vector>

using namespace XMLFunctionMapperXml;

namespace
{
namespace OPS = QM_XML::OPERATIONS;
namespace OPR = QM_XML::OPERATORS;
namespace OPD = QM_XML::OPERANDS;
namespace FNS = QM_XML::FUNCTIONS;

/** What one evaluation reads, fixed when it starts. */
struct Context
{
    Context (iDBHost* host, iAssetListOwner* view)
    {
        if (host != nullptr)
        {
            hostDb = host->getDataBase();
            if (auto* indexes = host->getCurrentlySelectedIndexes())
                hostSelection = *indexes;
            fromTree = dynamic_cast<SourceTreeView*> (host) != nullptr;
        }
        if (view != nullptr)
        {
            list = view->getAssetList();
            tree = view->getSourceTree();
            viewDb = view->getViewDatabase();
        }
        if (viewDb == nullptr && list != nullptr)
            viewDb = list->getDataBase();
    }

    AssetDB* listDb() const { return list != nullptr ? list->getDataBase() : nullptr; }

    /** The list's selection, read at the first term that asks for it: nothing changes it while an evaluation runs. */
    const juce::Array<int>& listSelection() const
    {
        if (! listSelectionRead && list != nullptr)
            if (auto* indexes = list->getCurrentlySelectedIndexes())
                listSelectionCopy = *indexes;
        listSelectionRead = true;
        return listSelectionCopy;
    }

    juce::Array<int> hostSelection;
    AssetDB* hostDb = nullptr;
    bool fromTree = false;
    Nyo_ListViewComponent* list = nullptr;
    SourceTreeView* tree = nullptr;
    AssetDB* viewDb = nullptr;
    mutable juce::Array<int> listSelectionCopy;
    mutable bool listSelectionRead = false;
};

juce::StringArray tokensOf (const juce::String& operand)
{
    return juce::StringArray::fromTokens (operand, ",", {});
}

bool isOneOf (const juce::String& op, std::initializer_list<const char*> operators)
{
    for (auto* o : operators)
        if (op == o)
            return true;
    return false;
}

bool selectionFilter (const Context& c, const juce::String& operand)
{
    const auto wanted = operand.trim();
    if (c.fromTree && wanted == OPD::_ONE)
        return true;

    auto* db = c.listDb();
    const auto n = c.listSelection().size();
    if (wanted.isEmpty() || wanted == OPD::_NONE)
        return n == 0;
    if (wanted == OPD::_ONE)
        return n == 1;
    if (wanted == OPD::_MORE_THAN_ONE)
        return n > 1;
    if (wanted == OPD::_ANY)
        return n > 0;
    // "All" and "some" of no database would be a fact about nothing: neither holds while the list shows none.
    if (db == nullptr)
        return false;
    const auto total = db->getNumItems();
    if (wanted == OPD::_ALL)
        return n == total;
    if (wanted == OPD::_SOME)
        return 1 < n && n < total;
    return false;
}

bool typeFilter (const Context& c, bool sysex, const juce::String& op, const juce::String& operand)
{
    const auto tokens = tokensOf (operand);
    int mask = 0;
    for (const auto& token : tokens)
        mask |= sysex ? QMXMLParserHelper::getSysexTypeFromXMLDefine (token)
                      : QMXMLParserHelper::getFileTypeFromXMLDefine (token);

    auto* db = c.hostDb;
    const auto* selection = &c.hostSelection;
    if (! sysex && c.fromTree && tokens.contains (OPD::_USE_VIEWPORT_FOR_FILE_FILTER))
    {
        db = c.listDb();
        selection = &c.listSelection();
    }

    if (selection->isEmpty())
    {
        if (operand == OPD::_NONE)
            return true;
        return ! isOneOf (op, { OPR::_EQ, OPR::_GE, OPR::_LE, OPR::_NE });
    }

    const auto wantsNodes = operand.contains (QM_XML::TAGS::_NODE);
    for (const auto index : *selection)
    {
        // An index the database does not hold is no item of any kind.
        auto* info = db != nullptr ? db->getAssetInfo (index, AssetTypes::ANY) : nullptr;
        if (info == nullptr)
            return false;
        const auto kind = sysex ? info->sysexType : info->assetType;
        if ((kind & mask) != 0)
            continue;
        if (wantsNodes && db->getNodeType (index, AssetTypes::ANY) == 0)
            continue;
        if (operand.contains (db->getNodeFunction (index, AssetTypes::ANY)))
            continue;
        return false;
    }
    return true;
}

bool viewModeFilter (const Context& c, const juce::String& operand)
{
    if (c.list == nullptr)
        return false;
    return (c.list->listMode == Nyo_ListViewComponent::GRID && operand.contains (OPD::_LISTVIEW))
           || (c.list->listMode == Nyo_ListViewComponent::TABLE && operand.contains (OPD::_TABLEVIEW));
}

int editModeOfToken (const juce::String& token)
{
    if (token == OPD::_FILE_SYSTEM_EDIT)
        return AssetDB::DIRECTORY;
    if (token == OPD::_BANK_FILE_EDIT)
        return AssetDB::BANK_FILE;
    if (token == OPD::_QOR_FX_BANK_EDIT)
        return AssetDB::UNIT_BANK_CACHE;
    if (token == OPD::_QOR_FX_CAB_EDIT)
        return AssetDB::UNIT_CAB_CACHE;
    if (token == OPD::_QOR_CHANGE_EDIT)
        return AssetDB::EXCHANGE_LISTING;
    return -1;
}

bool editModeFilter (const Context& c, const juce::String& operand)
{
    auto* db = c.listDb();
    if (db == nullptr)
        return false; // no database is no kind of source
    for (const auto& token : tokensOf (operand))
        if (editModeOfToken (token.trim()) == db->editMode)
            return true;
    return false;
}

bool treeItemMatches (const SourceTreeViewItem& item, const juce::String& token)
{
    if (token == QM_XML::TAGS::_NODE)
        return item.getItemType() == nodeTypes::xmlNode;
    if (token == OPD::_FOLDER)
    {
        const auto* file = item.getFile();
        return file != nullptr && file->isDirectory();
    }
    if (token == OPD::_BANK)
        return item.getItemSysexType() == SysexTypes::BANK;
    return token == item.getItemFunction();
}

/** The item itself when its node's function is the text, else the first of its sub-items, depth first in child
    order, that has it; null when none. Walks with its own stack: a tree may be deep. */
SourceTreeViewItem* findInSubtree (SourceTreeViewItem* top, const juce::String& function)
{
    std::vector<SourceTreeViewItem*> stack { top };
    while (! stack.empty())
    {
        auto* item = stack.back();
        stack.pop_back();
        if (item->getItemFunction() == function)
            return item;
        for (int i = item->getNumSubItems(); --i >= 0;)
            if (auto* sub = item->getSubItem (i))
                stack.push_back (sub);
    }
    return nullptr;
}

bool nodeContextFilter (const Context& c, const juce::String& op, const juce::String& operand)
{
    // The skin writes its lists with blanks after the commas: a function is compared without them.
    auto tokens = tokensOf (operand);
    tokens.trim();

    if (isOneOf (op, { OPR::_EQ, OPR::_NE, OPR::_GE, OPR::_LE }) && c.hostDb != nullptr)
    {
        for (const auto index : c.hostSelection)
        {
            auto* info = c.hostDb->getAssetInfo (index, AssetTypes::ANY);
            if (info == nullptr)
                continue; // an index the database does not hold matches nothing
            for (const auto& token : tokens)
            {
                if ((token == QM_XML::TAGS::_NODE && c.hostDb->getNodeType (index, AssetTypes::ANY) == 0)
                    || (token == OPD::_FOLDER && info->isFolder)
                    || (token == OPD::_BANK && info->assetType == AssetTypes::BANK)
                    || (info->nodeXml != nullptr && attr (*info->nodeXml, QM_XML::ATTRIBUTES::_function) == token))
                    return true;
            }
        }
    }

    auto* selected = c.tree != nullptr ? c.tree->getSelectedItem (0) : nullptr;
    if (selected == nullptr)
        return false;

    if (isOneOf (op, { OPR::_LT, OPR::_LE, OPR::_EQ, OPR::_NE }))
    {
        auto* root = c.tree->getRootItem();
        for (auto* item = selected; item != nullptr && item != root; item = item->getParentItem())
        {
            const auto isSelected = item == selected;
            const auto counts = op == OPR::_LE || ((op == OPR::_EQ || op == OPR::_NE) && isSelected)
                                || (op == OPR::_LT && ! isSelected);
            if (! counts)
                continue;
            for (const auto& token : tokens)
                if (treeItemMatches (*item, token))
                    return true;
        }
        return false;
    }

    if (isOneOf (op, { OPR::_GT, OPR::_GE }))
    {
        for (const auto& token : tokens)
            if (auto* found = findInSubtree (selected, token))
                return ! (op == OPR::_GT && found == selected);
    }
    return false;
}

bool somethingToPaste()
{
    auto* manager = AssetManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;
    if (manager->getCutDB() != nullptr)
        return true;
    auto clipboard = manager->getCopyAndPasteDB (true);
    if (clipboard == nullptr)
        return false;
    for (int i = 0; i < clipboard->getNumItems(); ++i)
        if (auto* info = clipboard->getAssetInfo (i, AssetTypes::ANY); info != nullptr && info->isSelected)
            return true;
    return false;
}
} // namespace

//==============================================================================
bool XMLFunctionMapper::getItemMatchesConditionFromXML (juce::XmlElement* item, const juce::String& attribute,
                                                        iDBHost* host, iAssetListOwner* view)
{
    if (item == nullptr)
        return true;
    juce::String name;
    bool result = false;
    const auto gate = attr (*item, attribute);
    if (gate.isEmpty() || isTrueValue (gate))
    {
        result = true;
    }
    else if (gate == "CONDITION")
    {
        name = attr (*item, attribute + "Condition");
        if (auto* condition = findCondition (documentOf (view), name, false))
            result = evaluateXMLExpression (condition, host, view);
    }
    logMessage ("...XMLFunctionMapper::getItemMatchesConditionFromXML",
                name + " : " + attribute + "Condition = " + (result ? "1" : "0"));
    return result;
}

bool XMLFunctionMapper::evaluateXMLExpression (juce::XmlElement* condition, iDBHost* host, iAssetListOwner* view)
{
    if (condition == nullptr)
        return false;
    const Context context (host, view);
    auto* document = documentOf (view);

    // Terms: the condition's own children (or itself), and the children of the one nested condition being walked.
    juce::Array<juce::XmlElement*> own;
    for (auto* child : condition->getChildIterator())
        own.add (child);
    if (own.isEmpty())
        own.add (condition);
    logMessage ("//XMLFunctionMapper::evaluateXMLExpression", "numConditions = " + juce::String (own.size()));

    const auto conditionName = attr (*condition, QM_XML::ATTRIBUTES::_name);

    // The references that led to the term being read, as a stack with a count per name: the children of a nested
    // condition are read with the path that led to it, so before each term the stack is cut back to that path. Each
    // name is pushed once per reference resolved and popped at most once, so a long chain costs no more than its
    // length; the queued children are walked in place.
    std::vector<juce::String> pathStack;
    std::unordered_map<juce::String, int> onPath;
    const auto cutPathTo = [&pathStack, &onPath] (size_t length)
    {
        while (pathStack.size() > length)
        {
            if (--onPath[pathStack.back()] == 0)
                onPath.erase (pathStack.back());
            pathStack.pop_back();
        }
    };
    const auto pushPath = [&pathStack, &onPath] (const juce::String& name)
    {
        pathStack.push_back (name);
        ++onPath[name];
    };
    juce::XmlElement* queued = nullptr; // the next child of the nested condition being walked, if any
    size_t queuePathLength = 0;         // the length of the path that led to that condition

    constexpr int orSeparator = -1;
    juce::Array<int> values; // 1 true, 0 false, orSeparator
    int nextOwn = 0;
    int steps = 0; // terms and references read
    bool indexed = false;
    std::unordered_map<juce::String, std::pair<juce::XmlElement*, int>> byName;
    const auto tooManyTerms = [&conditionName]
    {
        reportRefusedDefinition ("condition", conditionName,
                                 "reads more than " + juce::String (maxConditionTerms) + " terms");
        logMessage ("\\XMLFunctionMapper::evaluateXMLExpression",
                    "more than " + juce::String (maxConditionTerms) + " terms: expression matched = 0");
        return false;
    };

    for (int i = 0;; ++i)
    {
        juce::XmlElement* term = nullptr;
        if (queued != nullptr)
        {
            term = queued;
            queued = queued->getNextElement();
            cutPathTo (queuePathLength);
        }
        else if (nextOwn < own.size())
        {
            term = own[nextOwn++];
            cutPathTo (0);
            pushPath (conditionName);
        }
        else
        {
            break;
        }

        if (++steps > maxConditionTerms)
            return tooManyTerms();

        // A reference stands for the terms of the condition it names; one that comes back to a condition already on
        // its path stops there and the term is read as written. Each reference counts as a term read.
        for (auto reference = attr (*term, QM_XML::ATTRIBUTES::_condition); reference.isNotEmpty();
             reference = attr (*term, QM_XML::ATTRIBUTES::_condition))
        {
            if (onPath.find (reference) != onPath.end())
            {
                reportRefusedDefinition ("condition", reference, "refers back to itself");
                logMessage ("...XMLFunctionMapper::evaluateXMLExpression",
                            "nestedCondition = " + reference + " refers back to itself: not resolved");
                break;
            }
            if (++steps > maxConditionTerms)
                return tooManyTerms();
            if (! indexed)
            {
                // By name: the last CONDITION of a name is the one read, and how many carry it.
                if (auto* conditions = firstChild (document, QM_XML::TAGS::_CONDITIONS))
                    for (auto* candidate : conditions->getChildIterator())
                        if (tagIs (*candidate, QM_XML::TAGS::_CONDITION))
                        {
                            auto& entry = byName[attr (*candidate, QM_XML::ATTRIBUTES::_name)];
                            entry.first = candidate;
                            ++entry.second;
                        }
                indexed = true;
            }
            const auto found = byName.find (reference);
            if (found == byName.end())
                break;
            for (int k = 0; k < found->second.second; ++k)
                logMessage ("...XMLFunctionMapper::evaluateXMLExpression", "nestedCondition = " + reference);
            pushPath (reference);
            if (auto* first = found->second.first->getFirstChildElement())
            {
                term = first;
                queued = first->getNextElement();
                queuePathLength = pathStack.size();
            }
            else
            {
                term = found->second.first;
            }
        }

        const auto operation = attr (*term, QM_XML::ATTRIBUTES::_operation);
        const auto op = attr (*term, QM_XML::ATTRIBUTES::_operator);
        const auto operand = attr (*term, QM_XML::ATTRIBUTES::_operand);

        int entry = 0; // what the log shows: 1, 0 (false or no entry) or the separator
        if (op == OPR::_OR)
        {
            values.add (orSeparator);
            entry = orSeparator;
        }
        else if (op != OPR::_AND)
        {
            std::optional<bool> value;
            if (operation == OPS::_SELECTION_FILTER)
                value = selectionFilter (context, operand);
            else if (operation == OPS::_FILE_TYPE_FILTER)
                value = typeFilter (context, false, op, operand);
            else if (operation == OPS::_SYSEX_TYPE_FILTER)
                value = typeFilter (context, true, op, operand);
            else if (operation == OPS::_VIEW_MODE_FILTER)
                value = viewModeFilter (context, operand);
            else if (operation == OPS::_EDIT_MODE_FILTER)
                value = editModeFilter (context, operand);
            else if (operation == OPS::_NODE_CONTEXT_FILTER)
                value = nodeContextFilter (context, op, operand);
            else if (operation == OPS::_APP_ENABLED_FILTER)
                value = appEnabled (context.viewDb, view, operand);

            if (op == OPR::_NE)
                value = value.has_value() ? ! *value : true;
            if (value.has_value())
            {
                values.add (*value ? 1 : 0);
                entry = *value ? 1 : 0;
            }
        }
        logMessage ("->XMLFunctionMapper::evaluateXMLExpression", "condition[" + juce::String (i)
                                                                      + "] = " + juce::String (entry) + " (" + operation
                                                                      + " " + op + " " + operand + ")");
    }

    // Groups between OR separators hold when all their values hold (an empty group holds); the first group that
    // holds before a separator decides, else the last group does.
    bool matched = false;
    if (! values.isEmpty())
    {
        bool group = true;
        for (int k = 0; k < values.size() && ! matched; ++k)
        {
            if (values[k] != orSeparator)
                group = group && values[k] == 1;
            else if (k > 0 && group)
                matched = true;
            else
                group = true;
        }
        matched = matched || group;
    }
    logMessage ("\\XMLFunctionMapper::evaluateXMLExpression", "expression matched = " + juce::String (matched ? 1 : 0));
    return matched;
}

bool XMLFunctionMapper::appEnabled (AssetDB* viewDb, iAssetListOwner* view, const juce::String& operand)
{
    for (auto token : tokensOf (operand))
    {
        token = token.trim();
        if (token == FNS::_QOR_FX_MODEL_TAVO)
        {
            if (gQOR_FX_MODEL_NUM == 3)
                return true;
        }
        else if (token == FNS::_QOR_FX_BANK_SYNCD)
        {
            if (viewDb != nullptr && viewDb->getNumUnknown() == 0 && viewDb->getNumChanged() == 0)
                return true;
        }
        else if (token == FNS::_OS_IS_WINDOWS)
        {
        }
        else if (token == FNS::_REDO_DB_OPERATION)
        {
            // The history can step forward while the current snapshot is not its newest.
            if (viewDb != nullptr && viewDb->getUndoIndex() >= 0 && viewDb->getUndoIndex() < viewDb->getNumUndos())
                return true;
        }
        else if (token == FNS::_UNDO_DB_OPERATION)
        {
            if (viewDb != nullptr && viewDb->getUndoIndex() > 0)
                return true;
        }
        else if (token == FNS::_PASTE_ASSETS || token == FNS::_PASTE_ASSETS_OVER
                 || token == FNS::_PASTE_ASSETS_BY_NUMBERS || token == FNS::_PASTE_ASSETS_VIA_INSERT)
        {
            if (somethingToPaste())
                return true;
        }
        else if (token == FNS::_DOWNLOAD_UNKNOWN_ASSETS)
        {
            if (viewDb != nullptr && viewDb->getNumUnknown() > 0)
                return true;
        }
        else if (token == FNS::_DOWNLOAD_CHANGED_ASSETS || token == FNS::_UPLOAD_CHANGED_ASSETS)
        {
            if (viewDb != nullptr && viewDb->getNumChanged() > 0)
                return true;
        }
        else if (isFunctionToggled (view, token, {}))
        {
            return true;
        }
    }
    return false;
}
