#pragma once
// A string grid that hides itself while it has no data rows (unless told to keep showing
// its titles), can spread its column widths over its width, and saves and loads its cells as comma-separated text.
#include "Platform/DrawGrid.h"

#include <QStringList>
#include <vector>

class TKovNETStringGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TKovNETStringGrid(QWidget *pParent = nullptr);

    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString &pText);

    // The wanted row count: at most FixedRows hides the grid (which keeps its rows);
    // more shows it with that many rows.
    int RowCount() const { return fNewRowCount; }
    void SetRowCount(int pCount);
    int FixedRows() const { return fNewFixedRows; }
    void SetFixedRows(int pCount);
    // False keeps the grid's visibility to its owner: with no data rows it shows its titles
    // alone, so a page whose list is empty still says what the list would hold.
    bool HideWhenEmpty() const { return fHideWhenEmpty; }
    void SetHideWhenEmpty(bool p);
    // Spread the columns evenly over the width whenever the grid is resized.
    bool AutoResize() const { return fAutoResize; }
    void SetAutoResize(bool p);

    // One line per row, the row's cells as comma text; raises EKovError when the file
    // cannot be written.
    void SaveToCSV(const QString &FileName) const;
    // Each line's comma-text fields into the cells of its row, widening and lengthening
    // the grid as needed; raises EKovError when the file cannot be read.
    void LoadFromCSV(const QString &FileName);

protected:
    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    void Apply();
    void SpreadColumns();

    std::vector<QStringList> fCells; // by row
    int fNewRowCount = 5;
    int fNewFixedRows = 1;
    bool fAutoResize = false;
    bool fHideWhenEmpty = true;
};
