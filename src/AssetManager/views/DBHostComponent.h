#pragma once

// DBHostComponent: an invisible component that stands for one asset database as a drag source and command host, so
// that files dragged from the desktop travel through the editor's drop targets like rows of an asset list. It answers
// the database's own selection. One process-wide instance. Message thread.

#include "AssetManager/database/AssetDB.h"
#include "core/ManagerSingleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DBHostComponent final : public juce::Component, public iDBHost, public juce::DeletedAtShutdown
{
public:
    QE_DECLARE_SINGLETON (DBHostComponent)

    DBHostComponent();
    ~DBHostComponent() override;

    /** The database this host stands for (kept alive while set); null clears it. */
    void setDatabase (AssetDB* database);

    AssetDB* getDataBase() override { return database.get(); }
    /** The database's selected indexes; empty without a database. */
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    /** The first selected index of the database, -1 without one. */
    int getLastSelectedIndex() override;

private:
    AssetDB::Ptr database;
    juce::Array<int> none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DBHostComponent)
};
