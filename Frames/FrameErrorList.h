#pragma once
// The frame that shows an error list as a grid, one row per entry with its status picture
// and text, and lets the user step through the entries. A double-click or "Go to" hands
// the chosen entry to a handler, which shows the object that the entry names.
#include "Lib/Property/ErrorList.h"
#include "Platform/Events.h"

#include <QFrame>
#include <functional>

class QAction;
class QMenu;
class TImageList;
class TKovGeneralGrid;
class TKovGridEditor;
class TFrameErrorList;

using tErrorDblClick = std::function<void(TFrameErrorList *pSender, tError *pError)>;

class TFrameErrorList : public QFrame, public TObject {
    Q_OBJECT
public:
    explicit TFrameErrorList(QWidget *pParent = nullptr);
    ~TFrameErrorList() override;

    // Room for the title row and several entries (and a scroll bar below them), so that
    // a list of problems is read without scrolling at every step.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The bound list (not owned). Binding fills the grid and shows the frame; nullptr or
    // an empty list hides it.
    tErrorList *ErrorList() const { return fErrorList.Get(); }
    void SetErrorList(tErrorList *pList);
    // The marked row (1-based; row 0 is the title row).
    int Highlighted() const { return fHighlighted; }
    void SetHighlighted(int pRow);
    // The row last clicked or stepped to.
    int CurrentRow() const { return fCurrentRow; }

    const tErrorDblClick &OnErrorDblClick() const { return fOnErrorDblClick; }
    void SetOnErrorDblClick(tErrorDblClick p);
    const TNotifyEvent &OnClose() const { return fOnClose; }
    void SetOnClose(TNotifyEvent p) { fOnClose = std::move(p); }

    // Through the bound list's translation; unchanged without a list.
    QString Translate(const QString &s) const;

    // --- the menu's commands
    void Prev();
    void Next();
    void GoTo();
    void Remove();
    void Close();
    // Enables the commands that apply to the current row (run before the menu opens and
    // after every step, so that the short-cut keys follow).
    void UpdateMenu();

    // --- parts
    TKovGeneralGrid *KovGeneralGridErrors() const { return fGrid; }
    TImageList *ImageListStatus() const { return fImageListStatus; }
    TKovGridEditor *KovGridEditorStatus() const { return fEditorStatus; }
    TKovGridEditor *KovGridEditorErrorText() const { return fEditorErrorText; }
    QMenu *PopupMenu() const { return fPopupMenu; }
    QAction *MenuPrev() const { return fPrev; }
    QAction *MenuNext() const { return fNext; }
    QAction *MenuGoTo() const { return fGoTo; }
    QAction *MenuRemove() const { return fRemove; }
    QAction *MenuClose() const { return fClose; }

    // The entry shown in the row; nullptr for other rows or an entry that has gone.
    tError *EntryOfRow(int pRow) const;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // The frame's height that shows the title row and pRows entries.
    int HeightForRows(int pRows) const;
    bool IsDataRow(int pRow) const;
    int LastDataRow() const;
    void Fill();
    // The grid shows the title row only.
    void Empty();
    void MarkRow(int pRow, bool pMarked);
    void MouseOnGrid(const QPoint &pAt, bool pDouble);

    TKovGeneralGrid *fGrid;
    TImageList *fImageListStatus;
    TKovGridEditor *fEditorStatus;
    TKovGridEditor *fEditorErrorText;
    QMenu *fPopupMenu;
    QAction *fPrev;
    QAction *fNext;
    QAction *fGoTo;
    QAction *fRemove;
    QAction *fClose;
    TWeakRef<tErrorList> fErrorList;
    tErrorDblClick fOnErrorDblClick;
    TNotifyEvent fOnClose;
    int fHighlighted = 0;
    int fCurrentRow = 0;
};
