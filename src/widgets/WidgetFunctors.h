#pragma once

// Callback objects through which display widgets poll their values: a level meter owns the one it is given, a MIDI
// controller listener only borrows its one. Called on the message thread.

class QorFxFilter;

/** Returns an int (the last MIDI controller number and the like). */
class TIntFunctor
{
public:
    virtual ~TIntFunctor() = default;
    virtual int Call() = 0;
};

/** Returns a double (a level 0 .. 1 and the like). */
class TDoubleFunctor
{
public:
    virtual ~TDoubleFunctor() = default;
    virtual double Call() = 0;
};

/** Returns a pointer to two doubles, left then right; the pointer stays valid until the next call. */
class TDoublePointerFunctor
{
public:
    virtual ~TDoublePointerFunctor() = default;
    virtual double* Call() = 0;
};

/** The number of the last MIDI controller the filter received (-1 before any), read under the filter's lock. */
class TMidiFunctor final : public TIntFunctor
{
public:
    explicit TMidiFunctor (QorFxFilter& f)
      : filter (f)
    {
    }
    int Call() override;

private:
    QorFxFilter& filter;
};
