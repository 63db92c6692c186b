/*
 * Wraps dlopen and dlsym; a failed open leaves a null handle, and lookups then yield null.
 */
#include "RuntimeLibrary.h"

#include <dlfcn.h>

RuntimeLibrary::RuntimeLibrary (const char* fileName)
  : handle (dlopen (fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
{
}

void* RuntimeLibrary::findSymbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}
