/*
 * Builds a document with typed values, a list of relative files and a memo, all created in its
 * constructor. Tests set values through the members and look for the written lines by the child
 * names, so renaming a child changes the lines they expect.
 */
#pragma once
// A document with one value of every typed kind, shared by the typed-value tests.
#include "Lib/Property/TypedProperties.h"
#include "TestModel.h"

class tTypedDocument : public tKovFileProperty {
public:
    tTypedDocument() : tKovFileProperty(QStringLiteral("Typed"))
    {
        Name = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
        Flag = NewChild<tKovBooleanProperty>(QStringLiteral("Flag"), this);
        Count = NewChild<tKovIntegerProperty>(QStringLiteral("Count"), this);
        Date = NewChild<tKovDateTimeProperty>(QStringLiteral("Date"), this);
        Picture = NewChild<tKovRelativeFileProperty>(QStringLiteral("Picture"), this);
        Pictures = NewChild<tKovRelativeFilePropertyList>(QStringLiteral("Pictures"), this);
        Notes = NewChild<tMemoProperty>(QStringLiteral("Notes"), this);
    }
    tKovTextProperty *Name;
    tKovBooleanProperty *Flag;
    tKovIntegerProperty *Count;
    tKovDateTimeProperty *Date;
    tKovRelativeFileProperty *Picture;
    tKovRelativeFilePropertyList *Pictures;
    tMemoProperty *Notes;
};
