#pragma once

// The pattern of every process-wide manager: one object per class, created by the first getInstance() from any
// thread under the class's own lock, never created again once it was deleted. A class declares it with
// QE_DECLARE_SINGLETON inside its body and QE_IMPLEMENT_SINGLETON in its source file, and clears the instance in its
// destructor with clearSingletonInstance().

#include <juce_core/juce_core.h>

#include <atomic>

/** Holds the one instance of T. Any thread may call get(); only the first call creates the object. */
template <typename T>
class ManagerSingletonHolder
{
public:
    ManagerSingletonHolder() = default;

    /** The instance, created on first use. Null while T's own constructor runs, and after the instance was deleted. */
    T* get()
    {
        if (auto* existing = instance.load (std::memory_order_acquire))
            return existing;

        const juce::ScopedLock sl (lock);

        if (auto* existing = instance.load (std::memory_order_acquire))
            return existing;

        if (alreadyInside || createdOnceAlready)
            return nullptr;

        createdOnceAlready = true;
        alreadyInside = true;
        struct InsideReset
        {
            bool& flag;
            ~InsideReset() { flag = false; }
        } reset { alreadyInside };

        auto* created = new T();
        instance.store (created, std::memory_order_release);
        return created;
    }

    /** The instance without creating it. */
    T* getWithoutCreating() const noexcept { return instance.load (std::memory_order_acquire); }

    /** Deletes the instance under the lock; a later get() returns null. */
    void deleteInstance()
    {
        const juce::ScopedLock sl (lock);
        if (auto* existing = instance.exchange (nullptr, std::memory_order_acq_rel))
            delete existing;
    }

    /** Called by T's destructor: forgets the instance when it is the object being destroyed. */
    void clear (T* being) noexcept { instance.compare_exchange_strong (being, nullptr, std::memory_order_acq_rel); }

    juce::CriticalSection& getLock() noexcept { return lock; }

private:
    std::atomic<T*> instance { nullptr };
    juce::CriticalSection lock;
    bool createdOnceAlready = false;
    bool alreadyInside = false;

    JUCE_DECLARE_NON_COPYABLE (ManagerSingletonHolder)
};

#define QE_DECLARE_SINGLETON(Classname)                                                                                \
public:                                                                                                                \
    static Classname* getInstance() { return singletonHolder().get(); }                                                \
    static Classname* getInstanceWithoutCreating() noexcept { return singletonHolder().getWithoutCreating(); }         \
    static void deleteInstance() { singletonHolder().deleteInstance(); }                                               \
    void clearSingletonInstance() noexcept { singletonHolder().clear (this); }                                         \
    static ManagerSingletonHolder<Classname>& singletonHolder();

#define QE_IMPLEMENT_SINGLETON(Classname)                                                                              \
    ManagerSingletonHolder<Classname>& Classname::singletonHolder()                                                    \
    {                                                                                                                  \
        static ManagerSingletonHolder<Classname> holder;                                                               \
        return holder;                                                                                                 \
    }
