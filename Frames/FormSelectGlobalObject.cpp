/*
 * Lets the user pick one object from a list, answer "None", or add a new object by name, and
 * returns the choice as a pointer. Callers add tabs and entries first; Execute then lays out the
 * controls, selects the current object and runs the dialog. Choosing a tab empties the list and
 * has the tab handler fill it again, while the Add button goes through the add handler. List rows
 * run parallel to fEntries, and tabs lead to their owner and name limit through a stored index, so
 * these have to change together. Objects are held by weak references and are not owned.
 */
#include "Frames/FormSelectGlobalObject.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Definitions/PgmCfg.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int cNoLimit = 32767; // a QLineEdit's own largest length

} // namespace

TFormSelectGlobalObject &FormSelectGlobalObject()
{
    return ProcessForm<TFormSelectGlobalObject>();
}

TFormSelectGlobalObject::TFormSelectGlobalObject(QWidget *pParent)
    : QDialog(pParent),
      fLabelTabs(new QLabel(QStringLiteral("Select tab for correct type"), this)),
      fTabControlObjects(new QTabBar(this)),
      fLabelPrompt(new QLabel(QStringLiteral("Select from the following"), this)),
      fListBoxIG(new QListWidget(this)),
      fLabelOr(new QLabel(QStringLiteral("or"), this)),
      fLabelNewPrompt(new QLabel(QStringLiteral("Type New Name and click 'Add'"), this)),
      fLabelNewName(new QLabel(QStringLiteral("New Name"), this)),
      fEditNewObject(new QLineEdit(this)),
      fSpeedButtonAddIG(new QPushButton(QStringLiteral("Add"), this)),
      fBitBtnOK(DialogParts::NewButton(this, "BitBtnOK", QStringLiteral("OK"), QStyle::SP_DialogOkButton)),
      fBitBtnNone(DialogParts::NewButton(this, "BitBtnNone", QStringLiteral("&None"), QStyle::SP_DialogNoButton)),
      fBitBtnCancel(
          DialogParts::NewButton(this, "BitBtnCancel", QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton))
{
    setObjectName(QStringLiteral("FormSelectGlobalObject"));
    setWindowTitle(QStringLiteral("Select Group"));
    const struct {
        QWidget *widget;
        const char *name;
    } names[] = {
        {fLabelTabs, "LabelTabs"},         {fTabControlObjects, "TabControlObjects"},
        {fLabelPrompt, "LabelPrompt"},     {fListBoxIG, "ListBoxIG"},
        {fLabelOr, "LabelOr"},             {fLabelNewPrompt, "LabelNewPrompt"},
        {fLabelNewName, "LabelNewName"},   {fEditNewObject, "EditNewObject"},
        {fSpeedButtonAddIG, "SpeedButtonAddIG"},
    };
    for (const auto &n : names)
        n.widget->setObjectName(QLatin1String(n.name));
    fListBoxIG->setSelectionMode(QAbstractItemView::SingleSelection);
    fTabControlObjects->setExpanding(false);
    fBitBtnOK->setDefault(true);
    // An auto-default button becomes the default while it has the focus; switching that off here
    // keeps Enter from moving from OK to Add.
    fSpeedButtonAddIG->setAutoDefault(false);

    // Each button ends the dialog with its own tAnswer value, which Exec returns to Execute.
    // Closing the window rejects the dialog and so counts as Cancel.
    connect(fBitBtnOK, &QPushButton::clicked, this, [this] { done(saOK); });
    connect(fBitBtnNone, &QPushButton::clicked, this, [this] { done(saNone); });
    connect(fBitBtnCancel, &QPushButton::clicked, this, [this] { done(saCancel); });
    connect(fEditNewObject, &QLineEdit::textChanged, this,
            [this](const QString &pText) { fSpeedButtonAddIG->setEnabled(!pText.isEmpty()); });
    // The handlers are callers' code that may throw, and an exception must not travel out of a
    // slot into Qt's event loop.
    connect(fSpeedButtonAddIG, &QPushButton::clicked, this,
            [this] { ExceptionBoundary::Guarded([this] { AddClick(); }); });
    connect(fTabControlObjects, &QTabBar::currentChanged, this,
            [this](int pIndex) { ExceptionBoundary::Guarded([&] { ChangeTab(pIndex); }); });

    // The tab strip sits on a panel that holds the list and the new-name controls.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelObjects"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *newName = new QHBoxLayout;
    newName->addWidget(fLabelNewName);
    newName->addWidget(fEditNewObject, 1);
    newName->addWidget(fSpeedButtonAddIG);
    // Adding the controls to this layout also makes them children of the panel, although they were
    // created on the dialog.
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(fLabelPrompt);
    panelLayout->addWidget(fListBoxIG, 1);
    panelLayout->addWidget(fLabelOr);
    panelLayout->addWidget(fLabelNewPrompt);
    panelLayout->addLayout(newName);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fLabelTabs);
    layout->addWidget(fTabControlObjects);
    // No spacing joins the tab strip to the panel below it. It holds for the whole layout, so the
    // gap above the buttons is added by hand.
    layout->setSpacing(0);
    layout->addWidget(panel, 1);
    layout->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    layout->addLayout(DialogParts::ButtonRow({fBitBtnOK, fBitBtnNone, fBitBtnCancel}));
    Layout();
}

int TFormSelectGlobalObject::AddTab(const QString &NewText, TObject *TabOwner, int pMaxNameLen)
{
    fTabOwners.emplace_back(TabOwner);
    fMaxNameLens.push_back(pMaxNameLen);
    // The first tab added to an empty strip becomes current and would signal a change, running the
    // handler before the tab has its data.
    const QSignalBlocker blocker(fTabControlObjects);
    const int index = fTabControlObjects->addTab(PgmCfgTranslate(NewText));
    // The tab remembers its place in fTabOwners and fMaxNameLens, because its index in the strip
    // can differ. If Layout has removed a lone tab, the next one added gets index 0 but data 1.
    fTabControlObjects->setTabData(index, int(fTabOwners.size()) - 1);
    return index;
}

void TFormSelectGlobalObject::ClearTabs()
{
    // Removing the current tab makes another one current; unblocked, each such step would refill
    // the list.
    const QSignalBlocker blocker(fTabControlObjects);
    while (fTabControlObjects->count() > 0)
        fTabControlObjects->removeTab(0);
    fTabOwners.clear();
    fMaxNameLens.clear();
}

int TFormSelectGlobalObject::TabDataIndex(int pTabIndex) const
{
    if (pTabIndex < 0 || pTabIndex >= fTabControlObjects->count())
        return -1;
    return fTabControlObjects->tabData(pTabIndex).toInt();
}

// Signals are blocked and ChangeTab is called directly, so the list is filled exactly once, also
// when the tab was already current and Qt would signal nothing.
void TFormSelectGlobalObject::SetTab(int pTabIndex)
{
    {
        const QSignalBlocker blocker(fTabControlObjects);
        fTabControlObjects->setCurrentIndex(pTabIndex);
    }
    ChangeTab(pTabIndex);
}

void TFormSelectGlobalObject::ChangeTab(int pTabIndex)
{
    if (!fOnChangeTab)
        return;
    // The handler only has to add entries: the old ones go first, and the current object is looked
    // up again once the new ones are in.
    Clear();
    const int data = TabDataIndex(pTabIndex);
    fOnChangeTab(pTabIndex, data >= 0 ? fTabOwners[size_t(data)].Get() : nullptr);
    LimitNameFor(pTabIndex);
    SelectCurrentObject();
}

// A limit of 24 allows 24 characters; 0, or a tab without data, allows cNoLimit. Text already
// typed beyond a new limit is cut off by setMaxLength.
void TFormSelectGlobalObject::LimitNameFor(int pTabIndex)
{
    const int data = TabDataIndex(pTabIndex);
    const int length = data >= 0 ? fMaxNameLens[size_t(data)] : 0;
    fEditNewObject->setMaxLength(length > 0 ? length : cNoLimit);
}

// Appends to both the list and fEntries, so row i always belongs to fEntries[i]. Sorting the list
// widget would break that.
void TFormSelectGlobalObject::AddObject(const QString &NewName, TObject *NewObject)
{
    fListBoxIG->addItem(NewName);
    fEntries.emplace_back(NewObject);
}

void TFormSelectGlobalObject::Clear()
{
    fListBoxIG->clear();
    fEntries.clear();
}

TObject *TFormSelectGlobalObject::EntryObject(int i) const
{
    return i >= 0 && i < int(fEntries.size()) ? fEntries[size_t(i)].Get() : nullptr;
}

int TFormSelectGlobalObject::FindObjectIndex(const TObject *iObject) const
{
    // Without this check a null pointer would match an entry whose object has gone.
    if (!iObject)
        return -1;
    for (int i = 0; i < int(fEntries.size()); ++i)
        if (fEntries[size_t(i)].Get() == iObject)
            return i;
    return -1;
}

void TFormSelectGlobalObject::SelectCurrentObject()
{
    const int index = FindObjectIndex(fCurrObject.Get());
    fListBoxIG->setCurrentRow(index);
    // Execute reads the selection, not the current row, so nothing may stay selected when the
    // current object is not listed.
    if (index < 0)
        fListBoxIG->clearSelection();
}

void TFormSelectGlobalObject::SetOnAddObject(TOnAddObject p)
{
    fOnAddObject = std::move(p);
    Layout();
}

void TFormSelectGlobalObject::Layout()
{
    fLabelOr->hide();
    if (fTabControlObjects->count() == 1) {
        // A single list shows no tabs.
        const QSignalBlocker blocker(fTabControlObjects);
        fTabControlObjects->removeTab(0);
    }
    const bool tabs = fTabControlObjects->count() > 0;
    fLabelTabs->setVisible(tabs);
    fTabControlObjects->setVisible(tabs);
    const int firstLength = fMaxNameLens.empty() ? 0 : fMaxNameLens.front();
    fEditNewObject->setMaxLength(firstLength > 0 ? firstLength : cNoLimit);
    const bool entries = fListBoxIG->count() > 0;
    const bool adding = bool(fOnAddObject);
    if (adding) {
        fLabelOr->setVisible(entries);
        fEditNewObject->clear();
        // Needed besides the clear above, which signals no text change when the edit was already
        // empty.
        fSpeedButtonAddIG->setEnabled(false);
    }
    for (QWidget *widget : {static_cast<QWidget *>(fEditNewObject), static_cast<QWidget *>(fSpeedButtonAddIG),
                            static_cast<QWidget *>(fLabelNewPrompt), static_cast<QWidget *>(fLabelNewName)})
        widget->setVisible(adding);
    fLabelPrompt->setVisible(entries);
    fListBoxIG->setVisible(entries);
}

void TFormSelectGlobalObject::AddClick()
{
    if (!fOnAddObject)
        return;
    const QString name = fEditNewObject->text();
    TObject *made = nullptr;
    // On a refusal the typed name stays in the edit and the list is unchanged.
    if (!fOnAddObject(name, made))
        return;
    AddObject(name, made);
    // The new entry is the last row; selecting it lets OK return it straight away.
    fListBoxIG->setCurrentRow(fListBoxIG->count() - 1);
    fEditNewObject->clear();
    // The list may have been hidden for want of entries and has to appear now.
    Layout();
}

TObject *TFormSelectGlobalObject::Execute(TObject *CurrObject, const QString &pCaption)
{
    Layout();
    setWindowTitle(PgmCfgTranslate(pCaption));
    // Kept weakly, so Cancel gives nullptr if the object is destroyed while the dialog is open.
    // ChangeTab also uses it to select the object on another tab.
    fCurrObject = TWeakRef<TObject>(CurrObject);
    SelectCurrentObject();
    fLastAnswer = ModalExec::Exec(this);
    switch (fLastAnswer) {
    case saOK: {
        const QList<QListWidgetItem *> selected = fListBoxIG->selectedItems();
        return selected.isEmpty() ? nullptr : EntryObject(fListBoxIG->row(selected.first()));
    }
    case saNone: return nullptr;
    default: return fCurrObject.Get();
    }
}
