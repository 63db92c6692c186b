/*
 * Starts the shared row handle numbering at 0, giving "arrow_row_0" first.
 */
#include "SelectorRowFactory.h"

int SelectorRowFactory::handlesMade = 0;
