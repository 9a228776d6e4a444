/*
 * Nulls the shared cell when the object is destroyed, so weak references still holding the cell
 * read nullptr.
 */
#include "Platform/KovObject.h"

TObject::~TObject()
{
    if (fAlive)
        **fAlive = nullptr;
}

std::shared_ptr<TObject *> TObject::AliveCell() const
{
    if (!fAlive)
        fAlive = std::make_unique<std::shared_ptr<TObject *>>(std::make_shared<TObject *>(const_cast<TObject *>(this)));
    return *fAlive;
}
