#pragma once
// A block of members that few objects of a class use (a bound editor control and its
// event links), made on first use so that the many objects of a large document that never
// use it stay small. The owning class declares T and a deleter D whose call operator is
// defined beside T in its source file, so that constructors made elsewhere (inherited
// ones) need not see T.
#include <memory>

template <class T, class D>
class tKovOnDemand {
public:
    T *Get() const { return fBlock.get(); }
    // The block, made when it does not exist yet.
    T &Make()
    {
        if (!fBlock)
            fBlock.reset(new T);
        return *fBlock;
    }
    explicit operator bool() const { return fBlock != nullptr; }
    T *operator->() const { return fBlock.get(); }
    T &operator*() const { return *fBlock; }

private:
    std::unique_ptr<T, D> fBlock;
};
