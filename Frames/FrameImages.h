#pragma once
// The small pictures of the frames and dialogs (status of an error entry, selection and
// presence marks in grid columns, a pulse pattern's steps), drawn here so that no picture files go with them.
#include "Lib/Property/ErrorList.h"

#include <QPixmap>
#include <initializer_list>

class TImageList;

namespace FrameImages {

enum tMark {
    mkBlank,
    mkTick,        // present, chosen
    mkSelected,    // a selected row
    mkDiffers,     // a selected row that differs from the active one
    mkUnavailable, // cannot be chosen
};

// Square pictures of pSize pixels.
QPixmap Mark(tMark pMark, int pSize);
// The status picture of an error entry: none for es_Default, else the platform's own
// error, warning and information symbols.
QPixmap Severity(tErrorSeverity pSeverity, int pSize);

// Empties the list and adds the marks in order (the list's size is kept).
void Fill(TImageList &pList, std::initializer_list<tMark> pMarks);

// Empties the list and adds the pictures of a pulse pattern's steps at their indexes: 0 off,
// 1 on, 3 not played, 5 the repeat point (2 and 4 are blank); each fills the list's size.
void FillPulseSteps(TImageList &pList);

// The platform's small icon size, the side of every picture above.
int SmallSize();

} // namespace FrameImages
