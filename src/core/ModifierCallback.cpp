/*
 * Defines the holder through which getInstance creates the one object.
 */
#include "ModifierCallback.h"

QE_IMPLEMENT_SINGLETON (ModifierCallback)
