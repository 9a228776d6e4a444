/*
 * Asks for a page number with one spin box and OK and Cancel; the caller sets the box's maximum
 * and value before running the dialog and reads the number back after it is accepted.
 */
#include "Lib/Printer/GoPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TGoPageForm::TGoPageForm(QWidget *pParent)
    : QDialog(pParent), fPageNum(new QSpinBox(this)), fOKBtn(new QPushButton(QStringLiteral("OK"), this)),
      fCancelBtn(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("GoPageForm"));
    setWindowTitle(QStringLiteral("Go to Page Number"));
    fPageNum->setObjectName(QStringLiteral("PageNum"));
    // The user counts pages from 1 and the preview from 0, so the caller adds and subtracts one.
    fPageNum->setMinimum(1);
    fOKBtn->setObjectName(QStringLiteral("OKBtn"));
    fOKBtn->setDefault(true);
    fCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(fOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(fCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fOKBtn);
    buttons->addWidget(fCancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fPageNum);
    layout->addLayout(buttons);
}
