/*
 * Forwards each poll to the borrowed filter and caches nothing.
 */
#include "WidgetFunctors.h"

#include "core/QorFxFilter.h"

int TMidiFunctor::Call()
{
    return filter.getLastMidiControllerID();
}
