#pragma once
// A node's record block that lists the objects of one site-wide list in a grid of its own:
// one row per object with its name, its ID and whether it is valid on this node, and a
// blank row below them in which a typed name makes a new object valid on this node. The
// panel zone record is built on it.
#include "Platform/EventLink.h"
#include "Site/PanelFile.h"

#include <functional>

class TKovGeneralGrid;
class tBrelmGlobalArray;

class tBrelmPanelGlobalObject : public tBrelmPanelFile {
public:
    using tBrelmPanelFile::tBrelmPanelFile;

    // The list the block shows.
    virtual tBrelmGlobalArray *GlobalArray() const = 0;

    // The grid: its clicks and the user's edits come to the block (the grid's own handlers
    // run after); nullptr lets go.
    TKovGeneralGrid *Editor() const { return fEditor; }
    virtual void SetEditor(TKovGeneralGrid *pGrid);
    // A click on a row's "valid here" cell (column 2) registers this node on the object, or
    // unregisters it when it was registered and the object lets the node go.
    virtual void EditorToggleCell(int pCol, int pRow);
    // A name (column 0) or ID (column 1) typed into an object's row; typed into the blank
    // row it first makes a new object valid on this node. One undo step.
    virtual void EditorSetText(int pCol, int pRow, const QString &pText);
    // Fills the grid: title row, the objects, the blank row; names that another object has
    // and IDs that another object on a shared panel has are marked.
    virtual void ShowEditor();

private:
    QPointer<TKovGeneralGrid> fEditor;
    TEventLink<std::function<void(TObject *)>> fClickLink;
    TEventLink<std::function<void(TObject *, int, int, const QString &)>> fEditLink;
};
