#pragma once
// Property pages built row by row: a variable editor is one row, a caption label on the
// left and one live control of a chosen style on the right; the editor list is a scroll
// box that stacks such rows.
#include "Lib/Controls/LiveControl.h"
#include "Platform/Events.h"
#include "Platform/ImageList.h"

#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <vector>

class TKovVariableEditors;

enum tKovVariableEditorStyle { vesNone, vesMaskEdit, vesSpinEdit, vesComboBox, vesCheckbox, vesButton, vesImage };

// Editor() is the live control (nullptr for vesNone).
class TKovVariableEditor : public QObject, public TObject, public TKovLiveControl {
    Q_OBJECT
public:
    explicit TKovVariableEditor(QObject *pOwner = nullptr);
    ~TKovVariableEditor() override;

    // --- geometry (in the parent's coordinates)
    int Left() const { return fLeft; }
    void SetLeft(int p);
    int Top() const { return fTop; }
    void SetTop(int p);
    int Width() const { return fWidth; }
    void SetWidth(int p);
    int Height() const { return fHeight; }
    void SetHeight(int p);
    // The control's width; 0 gives it half the row.
    int FixedEditorWidth() const { return fEditorWidth; }
    void SetFixedEditorWidth(int p);
    int EditorWidth() const { return fEditorWidth != 0 ? fEditorWidth : fWidth / 2; }
    int EditorLeft() const { return fWidth - EditorWidth(); }
    int TextLeft() const { return fLeft; }
    int TextWidth() const { return fWidth - EditorWidth(); }
    // Where the control is placed: at EditorLeft with EditorWidth, moved right of a caption
    // that needs more room (and narrowed, down to the control's least width); the label
    // ends a gap before it and wraps a caption still too long.
    QRect ControlRect() const;
    // The right edge of what the row shows.
    int Right() const;

    bool Visible() const { return fVisible; }
    void SetVisible(bool p);
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool p);
    // A text row that shows its text and takes no typing (the text can still be selected
    // and copied); other styles are not affected.
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool p);
    QWidget *Parent() const { return fParent; }
    void SetParent(QWidget *pParent);

    tKovVariableEditorStyle EditorStyle() const { return fEditorStyle; }
    void SetEditorStyle(tKovVariableEditorStyle pStyle);
    QString LabelText() const { return fLabelText; }
    void SetLabelText(const QString &pText);
    // The value as text: the control's for edit, spin and combo; else the kept text.
    QString Text() const;
    // Shows the value in the control as code does (OnChange does not fire).
    void SetText(const QString &pText);
    TImageList *ImageList() const { return fImageList; }
    void SetImageList(TImageList *pList);
    TObject *UserObject() const { return fUserObject.Get(); }
    void SetUserObject(TObject *p) { fUserObject = TWeakRef<TObject>(p); }
    TKovVariableEditors *EditorList() const { return fEditorList; }
    void SetEditorList(TKovVariableEditors *pList) { fEditorList = pList; }

    // The user changed the control (typed, chose, clicked).
    const TNotifyEvent &OnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent p) { fOnChange = std::move(p); }
    const TNotifyEvent &OnLabelClick() const { return fOnLabelClick; }
    void SetOnLabelClick(TNotifyEvent p) { fOnLabelClick = std::move(p); }

    QLabel *Label() const { return fLabel; }
    // The control's font (the application's without control); the label's font.
    QFont Font() const;
    void SetFont(const QFont &pFont);
    QFont LabelFont() const;
    void SetLabelFont(const QFont &pFont);
    // The label's text colour (the palette's own until one is set).
    QColor LabelColor() const;
    void SetLabelColor(const QColor &pColor);
    // Whether the mouse is over the control.
    bool MouseInClient() const { return fEditor && fEditor->underMouse(); }
    void Invalidate();

private:
    void PlaceControl();
    void PlaceLabel();
    void ControlChanged();
    int Gap() const;
    // The caption's width on one line (0 without one).
    int CaptionWidth() const;

    QPointer<QLabel> fLabel;
    int fTop = 0;
    int fLeft = 0;
    int fWidth = 0;
    int fHeight = 0;
    bool fVisible = true;
    tKovVariableEditorStyle fEditorStyle = vesNone;
    QPointer<QWidget> fParent;
    bool fEnabled = true;
    bool fReadOnly = false;
    TKovVariableEditors *fEditorList = nullptr;
    QString fLabelText;
    TWeakRef<TObject> fUserObject;
    TNotifyEvent fOnChange;
    QString fText;
    int fEditorWidth = 0;
    QPointer<TImageList> fImageList;
    TNotifyEvent fOnLabelClick;
    bool fSetting = false;
};

// The rows of an editor list (not owned); an editor added learns its list.
class TKovVariableEditors {
public:
    ~TKovVariableEditors();
    int Count() const { return int(fItems.size()); }
    TKovVariableEditor *Items(int pIndex) const;
    void Add(TKovVariableEditor *pEditor);
    void Remove(TKovVariableEditor *pEditor);

private:
    std::vector<TKovVariableEditor *> fItems;
};

class TKovVariableEditorList : public QScrollArea, public TObject {
    Q_OBJECT
public:
    explicit TKovVariableEditorList(QWidget *pParent = nullptr);
    ~TKovVariableEditorList() override;

    // A new row of the style below the last one.
    TKovVariableEditor *Add(tKovVariableEditorStyle pEditorStyle);
    // The row at pIndex, nullptr past the end.
    TKovVariableEditor *GetEditor(int pIndex) const { return fKovVariableEditors.Items(pIndex); }
    int Count() const { return fKovVariableEditors.Count(); }
    // Frees the rows from the last one down to pIndex.
    void ClearFromIndex(int pIndex);
    void Clear() { ClearFromIndex(0); }
    void Remove(TKovVariableEditor *pEditor);

    int TopMargin() const { return fTopMargin; }
    void SetTopMargin(int p) { fTopMargin = p; }
    int LeftMargin() const { return fLeftMargin; }
    void SetLeftMargin(int p) { fLeftMargin = p; }
    int ComponentSpacing() const { return fComponentSpacing; }
    void SetComponentSpacing(int p) { fComponentSpacing = p; }
    int FixedEditorWidth() const { return fFixedEditorWidth; }
    void SetFixedEditorWidth(int p);

    // A list of a few rows beside a grid that takes the rest of the page is as tall as its
    // rows, so that none is cut by the grid's share of the room; otherwise the list scrolls.
    bool HeightFollowsRows() const { return fHeightFollowsRows; }
    void SetHeightFollowsRows(bool p);
    // A list that takes what room its holder gives is at least as tall as its rows, so that a
    // page short of room scrolls to a row rather than the list.
    bool LeastHeightFollowsRows() const { return fLeastHeightFollowsRows; }
    void SetLeastHeightFollowsRows(bool p);

    // The widget the rows sit on (it scrolls).
    QWidget *Content() const { return widget(); }

protected:
    // The rows follow the width of the view, so that nothing needs scrolling sideways.
    bool viewportEvent(QEvent *pEvent) override;

private:
    void FitContent();
    int RowWidth() const;

    TKovVariableEditors fKovVariableEditors;
    int fTopMargin = 0;
    int fLeftMargin = 0;
    int fComponentSpacing = 0;
    int fFixedEditorWidth = 0;
    bool fHeightFollowsRows = false;
    bool fLeastHeightFollowsRows = false;
};
