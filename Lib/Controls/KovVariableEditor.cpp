#include "Lib/Controls/KovVariableEditor.h"

#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"

#include <QScopedValueRollback>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// A label that reports clicks.
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> Clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *pEvent) override
    {
        QLabel::mouseReleaseEvent(pEvent);
        if (pEvent->button() == Qt::LeftButton && Clicked)
            Clicked();
    }
};

// Row sizes from the font: a row as tall as an edit line, a caption column of twenty
// average characters.
int LineHeight()
{
    return QFontMetrics(QApplication::font()).height() * 3 / 2;
}

} // namespace

// ---------------------------------------------------------------------------------
// TKovVariableEditor

TKovVariableEditor::TKovVariableEditor(QObject *pOwner) : QObject(pOwner)
{
    fWidth = QFontMetrics(QApplication::font()).averageCharWidth() * 20;
    fHeight = LineHeight();
}

TKovVariableEditor::~TKovVariableEditor()
{
    if (fEditorList)
        fEditorList->Remove(this);
    Free(fEditor);
    Free(fLabel);
}

void TKovVariableEditor::Free(QWidget *pWidget)
{
    if (pWidget)
        delete pWidget;
}

void TKovVariableEditor::PlaceControl()
{
    if (fEditor)
        fEditor->setGeometry(EditorLeft(), fTop, EditorWidth(), fHeight);
}

void TKovVariableEditor::PlaceLabel()
{
    if (!fLabel)
        return;
    const int labelHeight = fLabel->sizeHint().height();
    fLabel->setGeometry(TextLeft(), fTop + (fHeight - labelHeight) / 2, TextWidth(), labelHeight);
}

void TKovVariableEditor::SetLeft(int p)
{
    fLeft = p;
    PlaceControl();
    PlaceLabel();
}

void TKovVariableEditor::SetTop(int p)
{
    fTop = p;
    PlaceControl();
    PlaceLabel();
}

void TKovVariableEditor::SetWidth(int p)
{
    fWidth = p;
    PlaceControl();
    PlaceLabel();
}

void TKovVariableEditor::SetHeight(int p)
{
    fHeight = p;
    PlaceControl();
    PlaceLabel();
}

void TKovVariableEditor::SetFixedEditorWidth(int p)
{
    fEditorWidth = p;
    PlaceControl();
    PlaceLabel();
    Invalidate();
}

void TKovVariableEditor::SetVisible(bool p)
{
    fVisible = p;
    if (fEditor)
        fEditor->setVisible(p);
    if (fLabel)
        fLabel->setVisible(p);
}

void TKovVariableEditor::SetEnabled(bool p)
{
    fEnabled = p;
    if (fEditor)
        fEditor->setEnabled(p);
    if (fLabel)
        fLabel->setEnabled(p);
}

void TKovVariableEditor::SetParent(QWidget *pParent)
{
    fParent = pParent;
    for (QWidget *w : {fEditor.data(), static_cast<QWidget *>(fLabel.data())})
        if (w) {
            w->setParent(pParent);
            w->setVisible(fVisible);
        }
    PlaceControl();
    PlaceLabel();
}

void TKovVariableEditor::SetEditorStyle(tKovVariableEditorStyle pStyle)
{
    if (pStyle == fEditorStyle)
        return;
    if (fLabel)
        fLabel->hide();
    Free(fEditor);
    fEditor = nullptr;
    fEditorStyle = pStyle;
    auto changed = [this] {
        if (!fSetting)
            ExceptionBoundary::Guarded([this] { ControlChanged(); });
    };
    switch (pStyle) {
    case vesMaskEdit: {
        auto *edit = new QLineEdit(fParent);
        connect(edit, &QLineEdit::textChanged, this, changed);
        fEditor = edit;
        break;
    }
    case vesSpinEdit: {
        auto *spin = new TKovSpinEdit(fParent);
        spin->SetOnChange([changed](TObject *) { changed(); });
        fEditor = spin;
        break;
    }
    case vesComboBox: {
        auto *combo = new QComboBox(fParent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        connect(combo, &QComboBox::currentTextChanged, this, changed);
        fEditor = combo;
        break;
    }
    case vesCheckbox: {
        auto *box = new QCheckBox(fParent);
        connect(box, &QCheckBox::clicked, this, changed);
        fEditor = box;
        break;
    }
    case vesButton: {
        auto *button = new QPushButton(fText, fParent);
        connect(button, &QPushButton::clicked, this, changed);
        fEditor = button;
        break;
    }
    case vesImage: {
        auto *image = new TKovImage(fParent);
        image->SetTransparent(false);
        image->SetImageList(fImageList);
        image->SetOnClick([changed](TObject *) { changed(); });
        fEditor = image;
        break;
    }
    default: break;
    }
    if (fEditor) {
        fEditor->setEnabled(fEnabled);
        PlaceControl();
        fEditor->setVisible(fVisible && fParent);
        SetText(fText);
    }
    if (fLabel) {
        fLabel->setVisible(fVisible && fEditor);
        PlaceLabel();
    }
}

void TKovVariableEditor::SetLabelText(const QString &pText)
{
    fLabelText = pText;
    if (!fLabel) {
        auto *label = new TClickLabel(fParent);
        label->Clicked = [this] {
            if (fOnLabelClick)
                ExceptionBoundary::Guarded([this] { fOnLabelClick(this); });
        };
        fLabel = label;
        fLabel->setEnabled(fEnabled);
        fLabel->setVisible(fVisible && fParent);
    }
    fLabel->setText(pText);
    PlaceLabel();
}

QString TKovVariableEditor::Text() const
{
    if (auto *edit = EditorAsMaskEdit())
        return edit->text();
    if (auto *spin = EditorAsSpinEdit())
        return spin->Text();
    if (auto *combo = EditorAsComboBox())
        return combo->currentText();
    return fText;
}

void TKovVariableEditor::SetText(const QString &pText)
{
    fText = pText;
    if (!fEditor)
        return;
    const QScopedValueRollback<bool> guard(fSetting, true);
    const QSignalBlocker blocker(fEditor);
    if (auto *edit = EditorAsMaskEdit()) {
        edit->setText(pText);
    } else if (auto *spin = EditorAsSpinEdit()) {
        if (!pText.isEmpty())
            spin->SetText(pText);
    } else if (auto *combo = EditorAsComboBox()) {
        const int index = combo->findText(pText, Qt::MatchFixedString);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(pText);
    } else if (auto *box = EditorAsCheckBox()) {
        if (pText.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            box->setChecked(true);
        else if (pText.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            box->setChecked(false);
    } else if (auto *button = EditorAsButton()) {
        button->setText(pText);
    } else if (auto *image = EditorAsImage()) {
        bool ok = true;
        const int index = pText.isEmpty() ? 0 : pText.trimmed().toInt(&ok);
        if (!ok)
            throw EKovError(QStringLiteral("'%1' is not a valid integer value").arg(pText));
        image->SetImageIndex(index);
    }
}

void TKovVariableEditor::ControlChanged()
{
    if (auto *box = EditorAsCheckBox())
        fText = box->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    else if (auto *image = EditorAsImage())
        fText = QString::number(image->ImageIndex());
    else if (!EditorAsButton())
        fText = Text();
    if (fOnChange)
        fOnChange(this);
}

void TKovVariableEditor::SetImageList(TImageList *pList)
{
    fImageList = pList;
    if (auto *image = EditorAsImage())
        image->SetImageList(pList);
}

QFont TKovVariableEditor::Font() const
{
    return fEditor && !EditorAsImage() ? fEditor->font() : QApplication::font();
}

void TKovVariableEditor::SetFont(const QFont &pFont)
{
    if (fEditor && !EditorAsImage())
        fEditor->setFont(pFont);
}

QFont TKovVariableEditor::LabelFont() const
{
    return fLabel ? fLabel->font() : QApplication::font();
}

void TKovVariableEditor::SetLabelFont(const QFont &pFont)
{
    if (fLabel) {
        fLabel->setFont(pFont);
        PlaceLabel();
    }
}

QLineEdit *TKovVariableEditor::EditorAsMaskEdit() const
{
    return qobject_cast<QLineEdit *>(fEditor.data());
}

TKovSpinEdit *TKovVariableEditor::EditorAsSpinEdit() const
{
    return qobject_cast<TKovSpinEdit *>(fEditor.data());
}

QComboBox *TKovVariableEditor::EditorAsComboBox() const
{
    return qobject_cast<QComboBox *>(fEditor.data());
}

QCheckBox *TKovVariableEditor::EditorAsCheckBox() const
{
    return qobject_cast<QCheckBox *>(fEditor.data());
}

QPushButton *TKovVariableEditor::EditorAsButton() const
{
    return qobject_cast<QPushButton *>(fEditor.data());
}

TKovImage *TKovVariableEditor::EditorAsImage() const
{
    return qobject_cast<TKovImage *>(fEditor.data());
}

void TKovVariableEditor::Invalidate()
{
    if (fEditor)
        fEditor->update();
    if (fLabel)
        fLabel->update();
}

// ---------------------------------------------------------------------------------
// TKovVariableEditors

TKovVariableEditors::~TKovVariableEditors()
{
    for (TKovVariableEditor *editor : fItems)
        editor->SetEditorList(nullptr);
}

TKovVariableEditor *TKovVariableEditors::Items(int pIndex) const
{
    return pIndex >= 0 && pIndex < Count() ? fItems[size_t(pIndex)] : nullptr;
}

void TKovVariableEditors::Add(TKovVariableEditor *pEditor)
{
    fItems.push_back(pEditor);
    pEditor->SetEditorList(this);
}

void TKovVariableEditors::Remove(TKovVariableEditor *pEditor)
{
    fItems.erase(std::remove(fItems.begin(), fItems.end(), pEditor), fItems.end());
}

// ---------------------------------------------------------------------------------
// TKovVariableEditorList

TKovVariableEditorList::TKovVariableEditorList(QWidget *pParent) : QScrollArea(pParent)
{
    fTopMargin = LineHeight();
    fLeftMargin = LineHeight();
    fComponentSpacing = 2 * LineHeight();
    setWidget(new QWidget);
    setWidgetResizable(false);
    widget()->show();
}

TKovVariableEditorList::~TKovVariableEditorList()
{
    Clear();
}

TKovVariableEditor *TKovVariableEditorList::Add(tKovVariableEditorStyle pEditorStyle)
{
    auto *editor = new TKovVariableEditor(this);
    editor->SetParent(Content());
    editor->SetEditorStyle(pEditorStyle);
    editor->SetLeft(fLeftMargin);
    editor->SetWidth(width() - 2 * fLeftMargin);
    editor->SetFixedEditorWidth(fFixedEditorWidth);
    const TKovVariableEditor *previous = GetEditor(Count() - 1);
    editor->SetTop(previous ? previous->Top() + fComponentSpacing : fTopMargin);
    fKovVariableEditors.Add(editor);
    FitContent();
    return editor;
}

void TKovVariableEditorList::ClearFromIndex(int pIndex)
{
    for (int i = Count() - 1; i >= std::max(pIndex, 0); --i)
        delete GetEditor(i);
    FitContent();
}

void TKovVariableEditorList::Remove(TKovVariableEditor *pEditor)
{
    delete pEditor;
    FitContent();
}

void TKovVariableEditorList::SetFixedEditorWidth(int p)
{
    fFixedEditorWidth = p;
    for (int i = 0; i < Count(); ++i)
        GetEditor(i)->SetFixedEditorWidth(p);
}

void TKovVariableEditorList::FitContent()
{
    int right = 0, bottom = 0;
    for (int i = 0; i < Count(); ++i) {
        const TKovVariableEditor *editor = GetEditor(i);
        right = std::max(right, editor->Left() + editor->Width());
        bottom = std::max(bottom, editor->Top() + editor->Height());
    }
    Content()->resize(std::max(right + fLeftMargin, viewport()->width()), bottom + fTopMargin);
}
