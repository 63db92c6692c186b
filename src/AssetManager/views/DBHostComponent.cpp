/*
 * Forwards selection queries to whichever database is set and gives harmless answers when there is
 * none.
 */
#include "DBHostComponent.h"

QE_IMPLEMENT_SINGLETON (DBHostComponent)

DBHostComponent::DBHostComponent()
  : juce::Component ("DBHostComponent")
{
    setInterceptsMouseClicks (false, false);
}

DBHostComponent::~DBHostComponent()
{
    clearSingletonInstance();
}

void DBHostComponent::setDatabase (AssetDB* newDatabase)
{
    database = newDatabase;
}

juce::Array<int>* DBHostComponent::getCurrentlySelectedIndexes()
{
    if (database != nullptr)
        return database->getCurrentlySelectedIndexes();
    // The caller gets a pointer it can write through, so the fallback list is emptied before each
    // use.
    none.clearQuick();
    return &none;
}

int DBHostComponent::getLastSelectedIndex()
{
    return database != nullptr ? database->getLastSelectedIndex() : -1;
}
