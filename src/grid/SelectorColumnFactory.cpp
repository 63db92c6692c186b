/*
 * Starts the shared column handle numbering at 0, giving "arrow_column_0" first.
 */
#include "SelectorColumnFactory.h"

int SelectorColumnFactory::handlesMade = 0;
