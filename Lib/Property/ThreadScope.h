#pragma once
// An object that lives on the stack of the thread that runs a piece of work (an import, a
// read) and that code deep inside the work reaches without its being handed down: while it
// lives it is the thread's innermost one of its class T (T derives from tThreadScope<T>).
// One made inside another stacks on it; the outer one is the innermost again once the inner
// one ends.
template <class T>
class tThreadScope {
public:
    tThreadScope(const tThreadScope &) = delete;
    tThreadScope &operator=(const tThreadScope &) = delete;

    // The thread's innermost one; nullptr outside any.
    static T *Innermost() { return static_cast<T *>(sInnermost); }
    // The one this one was made inside; nullptr for the outermost.
    T *Outer() const { return static_cast<T *>(fOuter); }

protected:
    tThreadScope() : fOuter(sInnermost) { sInnermost = this; }
    ~tThreadScope() { sInnermost = fOuter; }

private:
    tThreadScope *const fOuter;
    static inline thread_local tThreadScope *sInnermost = nullptr;
};
