#include "framework/PreparedFileRead.h"

#if JUCE_LINUX && defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedHeapMemory()
{
#if JUCE_LINUX && defined(__GLIBC__)
    // What the read parsed lived in this thread's own heap and is mostly gone now: its pages go back to the system
    // rather than stay resident for the life of the editor.
    malloc_trim (0);
#endif
}
