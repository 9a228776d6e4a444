/*
 * Runs a modal font dialog that starts from the stored font and takes over its choice on
 * acceptance; cancelling changes nothing.
 */
#include "Platform/FontDialog.h"

#include "Platform/ModalExec.h"

#include <QFontDialog>

TFontDialog::TFontDialog(QObject *pOwner, const QString &pName) : QObject(pOwner)
{
    setObjectName(pName);
}

bool TFontDialog::Execute(QWidget *pParent)
{
    QFontDialog dialog(fFont, pParent);
    if (ModalExec::Exec(&dialog) != QDialog::Accepted)
        return false;
    fFont = dialog.currentFont();
    return true;
}
