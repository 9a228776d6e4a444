/*
 * Keeps the text of its cells in a table of its own and draws it over the base grid's cells. The
 * wanted row and fixed row counts are stored apart from those the base grid holds, and Apply()
 * brings the two together or hides the grid. Saving and loading go by the wanted count, one line
 * per row with the fixed rows included.
 */
#include "Lib/Controls/KovNETStringGrid.h"

#include "Lib/Property/TextFile.h"
#include "Platform/KovError.h"
#include "Platform/StringList.h"

#include <QPainter>

#include <algorithm>

TKovNETStringGrid::TKovNETStringGrid(QWidget *pParent) : TDrawGrid(pParent)
{
    // The base setters are used because Apply() would also call show() on the new widget.
    TDrawGrid::SetRowCount(fNewRowCount);
    TDrawGrid::SetFixedRows(fNewFixedRows);
}

QString TKovNETStringGrid::Cells(int ACol, int ARow) const
{
    if (ARow < 0 || ARow >= int(fCells.size()))
        return {};
    return fCells[size_t(ARow)].value(ACol);
}

void TKovNETStringGrid::SetCells(int ACol, int ARow, const QString &pText)
{
    if (ACol < 0 || ARow < 0)
        return;
    if (ARow >= int(fCells.size()))
        fCells.resize(size_t(ARow) + 1);
    QStringList &row = fCells[size_t(ARow)];
    // Rows are padded only as far as the cell being set, so their lengths differ; Cells() answers
    // an empty string past the end.
    while (row.size() <= ACol)
        row.append(QString());
    row[ACol] = pText;
    InvalidateCell(ACol, ARow);
}

void TKovNETStringGrid::SetRowCount(int pCount)
{
    fNewRowCount = pCount;
    Apply();
}

void TKovNETStringGrid::SetFixedRows(int pCount)
{
    fNewFixedRows = pCount;
    Apply();
}

void TKovNETStringGrid::SetHideWhenEmpty(bool p)
{
    fHideWhenEmpty = p;
    Apply();
}

void TKovNETStringGrid::Apply()
{
    if (fNewRowCount <= fNewFixedRows && fHideWhenEmpty) {
        hide();
        return;
    }
    // Matters when the empty grid stays visible: 0 wanted rows with 1 fixed row keep 1 row for the
    // titles.
    const int rows = std::max(fNewRowCount, fNewFixedRows);
    // Rows first when growing, fixed rows first when shrinking, so that the grid never
    // holds fewer rows than fixed ones.
    if (rows >= TDrawGrid::RowCount()) {
        TDrawGrid::SetRowCount(rows);
        TDrawGrid::SetFixedRows(fNewFixedRows);
    } else {
        TDrawGrid::SetFixedRows(fNewFixedRows);
        TDrawGrid::SetRowCount(rows);
    }
    if (fHideWhenEmpty)
        show();
}

void TKovNETStringGrid::SetAutoResize(bool p)
{
    fAutoResize = p;
    if (p)
        SpreadColumns();
}

void TKovNETStringGrid::SpreadColumns()
{
    if (ColCount() > 0)
        SetDefaultColWidth((viewport()->width() - (ColCount() - 1) * GridLineWidth()) / ColCount());
}

void TKovNETStringGrid::resizeEvent(QResizeEvent *pEvent)
{
    TDrawGrid::resizeEvent(pEvent);
    if (fAutoResize)
        SpreadColumns();
}

void TKovNETStringGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
    if (QPainter *canvas = Canvas())
        canvas->drawText(ARect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         Cells(ACol, ARow));
}

void TKovNETStringGrid::SaveToCSV(const QString &FileName) const
{
    QStringList lines;
    for (int r = 0; r < fNewRowCount; ++r) {
        QStringList fields;
        for (int c = 0; c < ColCount(); ++c)
            fields.append(Cells(c, r));
        lines.append(TStringList::CommaText(fields));
    }
    QString error;
    if (!TextFile::WriteLines(FileName, lines, &error))
        throw EKovError(error);
}

void TKovNETStringGrid::LoadFromCSV(const QString &FileName)
{
    QStringList lines;
    // Read whole before any cell changes, so a file that cannot be read leaves the grid as it was.
    if (!TextFile::ReadLines(FileName, lines))
        throw EKovError(QStringLiteral("Cannot open file \"%1\"").arg(FileName));
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList fields = TStringList::SplitCommaText(lines.at(r));
        if (fields.size() > ColCount())
            SetColCount(int(fields.size()));
        // One more row is enough, since r rises by one at a time.
        if (r >= fNewRowCount)
            SetRowCount(fNewRowCount + 1);
        for (int j = 0; j < fields.size(); ++j)
            SetCells(j, r, fields.at(j));
    }
}
