#pragma once
// Base of the objects that others refer to without owning them (property objects,
// error payloads), with a weak reference that empties itself when the object goes.
#include <memory>

class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject();

    // The cell that weak references share; made on first request.
    std::shared_ptr<TObject *> AliveCell() const;

private:
    // Held out of line: most objects are never referred to weakly, and there are millions
    // of property objects in a large document.
    mutable std::unique_ptr<std::shared_ptr<TObject *>> fAlive;
};

// A reference that reads nullptr once its object has been destroyed.
template <class T>
class TWeakRef {
public:
    TWeakRef() = default;
    TWeakRef(T *pObject) : fCell(pObject ? pObject->AliveCell() : nullptr) {}

    T *Get() const { return fCell && *fCell ? static_cast<T *>(*fCell) : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T *pObject) const { return Get() == pObject; }

private:
    std::shared_ptr<TObject *> fCell;
};
