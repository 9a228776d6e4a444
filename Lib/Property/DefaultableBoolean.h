#pragma once
// A Boolean with a third value, "DEFAULT", that takes its value from another property. It
// edits itself through a variable-editor row: a clickable image (with an image list), a
// three-item combo box (with a default property) or a check box.
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/SimpleProperty.h"

#include <QPointer>

enum tDefaultableBool { db_Default, db_FALSE, db_TRUE };

class tKovDefaultableBooleanProperty : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;

    // "TRUE" and "FALSE" (letter case ignored), anything else is the default.
    tDefaultableBool ValueAsDefaultableBool() const;
    void SetValueAsDefaultableBool(tDefaultableBool pValue);
    // The default's value while the value is "DEFAULT".
    bool ValueAsBool() const;
    void SetValueAsBool(bool pValue);
    // False without a default property or for one that is no Boolean; a chain of defaults
    // that comes back to a property already asked counts as False.
    bool DefaultValue() const;

    tKovSimpleProperty *DefaultProperty() const { return fDefaultProperty.Get(); }
    void SetDefaultProperty(tKovSimpleProperty *pProperty);
    TKovVariableEditor *Editor() const { return fEditor; }
    // The row's OnChange is taken over while it is bound: its own handler runs after the
    // property's and is given back when the row is let go.
    void SetEditor(TKovVariableEditor *pEditor);
    TImageList *ImageList() const { return fImageList; }
    void SetImageList(TImageList *pList);

    // The row's control changed: the value follows, then the row's own handler runs.
    void EditorChange(TObject *Sender);
    // Puts the row in the style that fits and shows the value.
    void RefreshEditor() override;
    void ReleaseEditors() override;

private:
    bool DefaultValueVisiting(std::vector<const tKovBaseProperty *> &pVisited) const;
    bool ValueAsBoolVisiting(std::vector<const tKovBaseProperty *> &pVisited) const;

    TWeakRef<tKovSimpleProperty> fDefaultProperty;
    QPointer<TKovVariableEditor> fEditor;
    TEventLink<TNotifyEvent> fEditorLink;
    QPointer<TImageList> fImageList;
    bool fRefreshing = false;
};
