#pragma once
// Payloads that an error entry carries as its object, so that a double-click on a
// transfer or export error can find what it names: a cause-and-effect tree entry, or an
// integer setting (the network segment among them).
//
// A payload refers to what it names weakly and is owned by its creator; the entry refers
// to the payload weakly as to any object. The creator keeps it as long as what it names
// (a tree entry or node keeps one payload of each kind it reports), so that an entry whose
// object has gone reads no object.
#include "Platform/KovObject.h"

class tError;
class tErrorList;

class tKovIntegerProperty;

class tBrelmErrorObject : public TObject {
public:
    explicit tBrelmErrorObject(TObject *pObject) : fErrorObject(pObject) {}

    // nullptr once the named object has gone.
    TObject *ErrorObject() const { return fErrorObject.Get(); }
    // The named object as a T, nullptr when it is none (or has gone).
    template <class T>
    T *ErrorObjectAs() const
    {
        return dynamic_cast<T *>(ErrorObject());
    }

private:
    TWeakRef<TObject> fErrorObject;
};

// Names a cause-and-effect tree entry. The tree belongs to the site model, which reads it
// back with CETreeProperty<tCETreeProperty>().
class tBrelmCandEError : public tBrelmErrorObject {
public:
    using tBrelmErrorObject::tBrelmErrorObject;

    template <class T>
    T *CETreeProperty() const
    {
        return ErrorObjectAs<T>();
    }
};

// Names an integer setting.
class tBrelmIntegerError : public tBrelmErrorObject {
public:
    explicit tBrelmIntegerError(tKovIntegerProperty *pObject);

    tKovIntegerProperty *IntegerProperty() const;
    // The setting's value; 0 once the setting has gone or when it holds no number.
    int Value() const;
};

// An error in the network-segment setting.
class tBrelmSegmentError : public tBrelmIntegerError {
public:
    using tBrelmIntegerError::tBrelmIntegerError;

    int Segment() const { return Value(); }
};

// Whether the entry was made about an object that has gone since, or that a deletion parked
// for an undo (directly or through the payload that names it): it leads nowhere.
bool NamesObjectGone(const tError &pEntry);
// Takes out of pList every entry that NamesObjectGone; returns whether any went.
bool ForgetEntriesOfObjectsGone(tErrorList *pList);
