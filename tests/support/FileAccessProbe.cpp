/*
 * Puts its own stat, open and opendir functions in front of the C library's and lets a live probe
 * watch the paths that pass through them. Each wrapper shows its path to look(), which records it
 * for the probe's own thread or may block another thread, and then calls the library's function.
 * Probe and wrappers meet in one ProbeState, reached through an atomic pointer and guarded by its
 * mutex. A counter of calls in progress tells the destructor when that state can be freed.
 */
#include "FileAccessProbe.h"

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

namespace
{
struct ProbeState
{
    std::string folder; // with a trailing separator
    pthread_t owner {};
    mutable std::mutex mutex;
    // Signalled when a call starts or stops being held and when the hold is lifted; the waits in
    // look(), release() and waitUntilSomethingIsHeld() all use it.
    std::condition_variable changed;
    std::vector<std::string> touched;
    std::string held; // empty: nothing is held
    std::string heldThread;
    int maxHoldMs = 0;
    int numHeld = 0;
    // Stays set for the rest of the probe's life; neither hold() nor release() clears it.
    bool cutShort = false;
};

std::atomic<ProbeState*> activeProbe { nullptr };
std::atomic<int> callsInside { 0 };

// With the folder "/tmp/a/", the path "/tmp/a/x" matches by its beginning and "/tmp/a" by the
// second test, while "/tmp/ab" matches neither.
bool lies (const std::string& path, const std::string& folder)
{
    return path.compare (0, folder.size(), folder) == 0 || path + "/" == folder;
}

bool isHeldThread (const std::string& name)
{
    if (name.empty())
        return true;
    char own[64] = {};
    pthread_getname_np (pthread_self(), own, sizeof (own));
    // Only the first 15 characters of the wanted name are compared: "Background scanner" matches a
    // thread whose kept name is "Background scan".
    return name.compare (0, 15, own) == 0; // the system keeps 15 characters of a name
}

/** What a call does while a probe lives: records it or holds it. */
void look (const char* rawPath)
{
    // A shortcut for the time without a probe. The pointer read here is not used further, as the
    // probe could end before the counter goes up.
    if (rawPath == nullptr || activeProbe.load() == nullptr)
        return;
    // Must go up before the pointer is read again. The destructor clears the pointer first and
    // then waits for zero, so a call either finds no probe or keeps its state alive until the
    // decrement at the end.
    ++callsInside;
    if (auto* probe = activeProbe.load())
    {
        const std::string path (rawPath);
        if (lies (path, probe->folder))
        {
            std::unique_lock<std::mutex> lock (probe->mutex);
            // The probe's own thread is recorded but never held, so it stays free to call
            // release().
            if (pthread_equal (pthread_self(), probe->owner))
            {
                probe->touched.push_back (path);
            }
            else if (! probe->held.empty() && lies (path, probe->held) && isHeldThread (probe->heldThread))
            {
                ++probe->numHeld;
                probe->changed.notify_all();
                // Waiting gives up the mutex, so other threads can be held or release() can run
                // meanwhile. The result is false only if the time ran out with the hold still in
                // place.
                if (! probe->changed.wait_for (lock, std::chrono::milliseconds (probe->maxHoldMs),
                                               [&] { return probe->held.empty(); }))
                    probe->cutShort = true;
                --probe->numHeld;
                // Wakes release(), which waits for the count to reach zero.
                probe->changed.notify_all();
            }
        }
    }
    --callsInside;
}

template <typename Function>
Function real (const char* name)
{
    // RTLD_NEXT finds the next definition after this one in the search order. Calling the function
    // by its plain name would come back to the wrapper and recurse without end.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
using OpenCall = int (*) (const char*, int, ...);

/** An open: the mode comes along only when the flags create a file. */
int openWith (OpenCall next, const char* path, int flags, va_list arguments)
{
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0)
        mode = static_cast<mode_t> (va_arg (arguments, int));
    look (path);
    return next (path, flags, mode);
}
} // namespace

// The program's own file-system calls; each hands on to the C library's.
extern "C"
{
    int stat (const char* path, struct stat* info) noexcept
    {
        // Looked up once, on the first call; the language makes this initialisation safe when
        // several threads arrive together. The other wrappers do the same.
        static const auto next = real<int (*) (const char*, struct stat*)> ("stat");
        look (path);
        return next (path, info);
    }

    int stat64 (const char* path, struct stat64* info) noexcept
    {
        static const auto next = real<int (*) (const char*, struct stat64*)> ("stat64");
        look (path);
        return next (path, info);
    }

    int lstat (const char* path, struct stat* info) noexcept
    {
        static const auto next = real<int (*) (const char*, struct stat*)> ("lstat");
        look (path);
        return next (path, info);
    }

    int lstat64 (const char* path, struct stat64* info) noexcept
    {
        static const auto next = real<int (*) (const char*, struct stat64*)> ("lstat64");
        look (path);
        return next (path, info);
    }

    int open (const char* path, int flags, ...)
{
    static const auto next = real<OpenCall> ("open");
    va_list arguments;
    va_start (arguments, flags);
    const auto result = openWith (next, path, flags, arguments);
    va_end (arguments);
    return result;
}

int open64 (const char* path, int flags, ...)
{
    static const auto next = real<OpenCall> ("open64");
    va_list arguments;
    va_start (arguments, flags);
    const auto result = openWith (next, path, flags, arguments);
    va_end (arguments);
    return result;
}

DIR* opendir (const char* path)
    {
        static const auto next = real<DIR* (*) (const char*)> ("opendir");
        look (path);
        return next (path);
    }
}

FileAccessProbe::FileAccessProbe (const juce::File& folder)
{
    auto* state = new ProbeState();
    state->folder = (folder.getFullPathName() + "/").toStdString();
    state->owner = pthread_self();
    ProbeState* none = nullptr;
    // Publishes the state only if no probe is active. It is filled in beforehand, so other threads
    // can't see it half set up.
    const auto installed = activeProbe.compare_exchange_strong (none, state);
    jassert (installed); // one probe at a time
    if (! installed)
        delete state;
}

FileAccessProbe::~FileAccessProbe()
{
    // Comes first because held calls count as calls in progress: without it the loop below would
    // spin until their holds ran out.
    release();
    auto* state = activeProbe.exchange (nullptr);
    // A call that saw the probe may still be reading it: wait until none does.
    while (callsInside.load() != 0)
        std::this_thread::yield();
    delete state;
}

juce::StringArray FileAccessProbe::getPathsTouchedByOwnThread() const
{
    juce::StringArray paths;
    if (auto* state = activeProbe.load())
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        for (const auto& path : state->touched)
            paths.add (juce::String::fromUTF8 (path.c_str()));
    }
    return paths;
}

void FileAccessProbe::forgetTouchedPaths()
{
    if (auto* state = activeProbe.load())
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->touched.clear();
    }
}

// Replaces the earlier hold, as there is room for one path only. The path has to lie within the
// probe's folder, since look() ignores everything outside it. Threads already waiting stay held,
// because they wait for the path to become empty, not for it to change.
void FileAccessProbe::hold (const juce::File& path, const juce::String& threadName, int maxHoldMs)
{
    if (auto* state = activeProbe.load())
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->held = path.getFullPathName().toStdString();
        state->heldThread = threadName.toStdString();
        state->maxHoldMs = maxHoldMs;
    }
}

bool FileAccessProbe::wasAnyHoldCutShort() const
{
    auto* state = activeProbe.load();
    if (state == nullptr)
        return false;
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->cutShort;
}

void FileAccessProbe::release()
{
    if (auto* state = activeProbe.load())
    {
        {
            const std::lock_guard<std::mutex> lock (state->mutex);
            state->held.clear();
        }
        state->changed.notify_all();
        std::unique_lock<std::mutex> lock (state->mutex);
        // Returns only when the last held call has left its wait, so getNumHeld() is then 0 unless
        // a new hold has been set.
        state->changed.wait (lock, [&] { return state->numHeld == 0; });
    }
}

bool FileAccessProbe::waitUntilSomethingIsHeld (int timeoutMs) const
{
    auto* state = activeProbe.load();
    if (state == nullptr)
        return false;
    std::unique_lock<std::mutex> lock (state->mutex);
    // Also true at once if a call is already held, so a hold that began before this wait is not
    // missed.
    return state->changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return state->numHeld > 0; });
}

int FileAccessProbe::getNumHeld() const
{
    auto* state = activeProbe.load();
    if (state == nullptr)
        return 0;
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->numHeld;
}
