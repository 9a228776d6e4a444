/*
 * Lays out captioned editing controls in rows and gives them one text-based interface.
 * TKovVariableEditor pairs a label with a control chosen by its style; visibility, enabled state,
 * read-only state and text are stored too, so that a control made later by SetEditorStyle() starts
 * with them. PlaceControl() and PlaceLabel() both work from ControlRect(), which depends on the
 * caption. A user's change reaches ControlChanged(), which updates the stored text before calling
 * the handler. TKovVariableEditorList stacks such editors in a scroll area and sizes its content
 * with FitContent(); TKovVariableEditors holds them without owning them.
 */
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
    // A font 16 pixels high gives rows of 24.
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
    // Leaves the collection first, so that it keeps no pointer to a destroyed editor. The label is
    // deleted here because its Qt parent is the widget, not this object.
    if (fEditorList)
        fEditorList->Remove(this);
    FreeEditor();
    delete fLabel.data();
}

int TKovVariableEditor::Gap() const
{
    return QFontMetrics(LabelFont()).averageCharWidth();
}

int TKovVariableEditor::CaptionWidth() const
{
    // Measured from the text on one line, so the result is the same whether or not the label
    // wraps.
    return fLabel && !fLabelText.isEmpty() ? fLabel->fontMetrics().horizontalAdvance(fLabel->text()) : 0;
}

QRect TKovVariableEditor::ControlRect() const
{
    // The right end stays fixed; the adjustments below move only the left edge.
    int left = EditorLeft();
    const int end = left + EditorWidth();
    const int captionEnd = TextLeft() + CaptionWidth() + Gap();
    // A button's caption (the name of what it chose) is read whole: the button reaches into
    // the caption's half of the row, as far as the caption ends.
    if (fEditor && EditorAsButton())
        left = std::min(left, std::max(end - fEditor->sizeHint().width(), captionEnd));
    // The caption is read whole: a long one moves the control to its right, as far as the
    // control keeps its least width (beyond that the caption wraps).
    if (captionEnd > left) {
        // With the control from 100 to 200, a caption ending at 130 and a least width of 80, left
        // becomes min(130, 120) = 120, and the caption has to wrap.
        const int least = fEditor ? fEditor->minimumSizeHint().width() : 0;
        left = std::max(left, std::min(captionEnd, end - least));
    }
    return QRect(left, fTop, end - left, fHeight);
}

int TKovVariableEditor::Right() const
{
    // A control may end beyond the row's width, so the farther end counts; QRect::right() is one
    // less than left plus width, hence the + 1.
    return std::max(fLeft + fWidth, fEditor ? ControlRect().right() + 1 : 0);
}

void TKovVariableEditor::PlaceControl()
{
    if (fEditor)
        fEditor->setGeometry(ControlRect());
}

void TKovVariableEditor::PlaceLabel()
{
    if (!fLabel)
        return;
    // The label ends before the control: drawn over it, the two would garble each other.
    // A caption wider than that wraps onto more lines about the row's middle.
    const int width = std::max(0, ControlRect().left() - Gap() / 2 - TextLeft());
    fLabel->setWordWrap(CaptionWidth() > width);
    const int labelHeight = fLabel->wordWrap() ? fLabel->heightForWidth(width) : fLabel->sizeHint().height();
    // A wrapped label taller than the row spreads evenly: 40 pixels in a row of 24 start 8 above
    // it.
    fLabel->setGeometry(TextLeft(), fTop + (fHeight - labelHeight) / 2, width, labelHeight);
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

void TKovVariableEditor::SetReadOnly(bool p)
{
    // Only a mask edit takes this; the flag is kept for one made later.
    fReadOnly = p;
    if (QLineEdit *edit = EditorAsMaskEdit())
        edit->setReadOnly(p);
}

void TKovVariableEditor::SetParent(QWidget *pParent)
{
    fParent = pParent;
    for (QWidget *w : {fEditor.data(), static_cast<QWidget *>(fLabel.data())})
        if (w) {
            // setParent() hides a widget, so its visibility is set again afterwards.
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
    fEditorStyle = pStyle;
    // Indexed by the style, so the order must follow that of tKovVariableEditorStyle.
    static const tLiveControlKind kinds[] = {lcNone,     lcMaskEdit, lcSpinEdit, lcComboBox,
                                             lcCheckBox, lcButton,   lcImage};
    // fSetting is true while SetText() writes to the control, so only changes from elsewhere are
    // reported.
    CreateEditor(kinds[pStyle], fParent, this, [this] {
        if (!fSetting)
            ExceptionBoundary::Guarded([this] { ControlChanged(); });
    });
    // Done before PlaceControl(), because SetImageList() resizes the control to the list's image
    // size.
    if (auto *image = EditorAsImage()) {
        image->SetTransparent(false);
        image->SetImageList(fImageList);
    }
    if (fEditor) {
        fEditor->setEnabled(fEnabled);
        if (QLineEdit *edit = EditorAsMaskEdit())
            edit->setReadOnly(fReadOnly);
        PlaceControl();
        // Shown without a parent, the control would open as a window of its own.
        fEditor->setVisible(fVisible && fParent);
        // Carries the value over from the former control.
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
    // The label is made on the first call; until then SetLabelFont() and SetLabelColor() do
    // nothing.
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
    PlaceControl();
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
    // Check boxes, images and buttons are not read back here, so the stored value stands for them.
    return fText;
}

void TKovVariableEditor::SetText(const QString &pText)
{
    fText = pText;
    // An empty value leaves a spin edit's text as it is.
    if (pText.isEmpty() && EditorAsSpinEdit())
        return;
    const QScopedValueRollback<bool> guard(fSetting, true);
    ShowText(pText);
    // A button's width follows its caption.
    if (EditorAsButton()) {
        PlaceControl();
        PlaceLabel();
    }
}

void TKovVariableEditor::ControlChanged()
{
    // fText is brought up to date before the handler runs, since Text() answers from it for check
    // boxes and images. A button's click carries no value and leaves fText alone.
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
        PlaceControl();
        PlaceLabel();
    }
}

QColor TKovVariableEditor::LabelColor() const
{
    return fLabel ? fLabel->palette().color(QPalette::WindowText) : QApplication::palette().color(QPalette::WindowText);
}

void TKovVariableEditor::SetLabelColor(const QColor &pColor)
{
    if (!fLabel)
        return;
    QPalette palette = fLabel->palette();
    palette.setColor(QPalette::WindowText, pColor);
    fLabel->setPalette(palette);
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
    // The editors are not owned and may outlive this object; without this their destructors would
    // call Remove() on it.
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
    // FitContent() sizes the content; a resizable widget would be resized by the scroll area
    // instead.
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
    // The parent comes before the style, since SetEditorStyle() creates the control in fParent and
    // shows it only when there is one.
    editor->SetParent(Content());
    editor->SetEditorStyle(pEditorStyle);
    editor->SetLeft(fLeftMargin);
    editor->SetWidth(RowWidth());
    editor->SetFixedEditorWidth(fFixedEditorWidth);
    const TKovVariableEditor *previous = GetEditor(Count() - 1);
    // Spacing runs from top to top: with a line height of 24 the rows start at 24, 72 and 120.
    editor->SetTop(previous ? previous->Top() + fComponentSpacing : fTopMargin);
    fKovVariableEditors.Add(editor);
    FitContent();
    return editor;
}

void TKovVariableEditorList::ClearFromIndex(int pIndex)
{
    // Each deleted editor takes itself out of the collection, so going backwards keeps the
    // remaining indexes valid.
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

// The width within the margins of what the view shows (the list's frame and scroll bar
// take their part of the list's width).
int TKovVariableEditorList::RowWidth() const
{
    return viewport()->width() - 2 * fLeftMargin;
}

bool TKovVariableEditorList::viewportEvent(QEvent *pEvent)
{
    if (pEvent->type() == QEvent::Resize) {
        // Done before the base class handles the event, so that it sets its scroll bars for the
        // new content size.
        for (int i = 0; i < Count(); ++i)
            GetEditor(i)->SetWidth(RowWidth());
        FitContent();
    }
    return QScrollArea::viewportEvent(pEvent);
}

void TKovVariableEditorList::FitContent()
{
    int right = 0, bottom = 0;
    for (int i = 0; i < Count(); ++i) {
        const TKovVariableEditor *editor = GetEditor(i);
        right = std::max(right, editor->Right());
        bottom = std::max(bottom, editor->Top() + editor->Height());
    }
    // Two rows at 24 and 72, each 24 high, end at 96; with a margin of 24 the content is 120 high.
    // An empty list keeps the margin alone.
    Content()->resize(std::max(right + fLeftMargin, viewport()->width()), bottom + fTopMargin);
    // Height of the whole widget: the frame adds its width above and below the content.
    const int rowsHeight = Content()->height() + 2 * frameWidth();
    if (fHeightFollowsRows)
        setFixedHeight(rowsHeight);
    else if (fLeastHeightFollowsRows)
        setMinimumHeight(rowsHeight);
}

void TKovVariableEditorList::SetHeightFollowsRows(bool p)
{
    fHeightFollowsRows = p;
    if (p)
        FitContent();
    else {
        // setFixedHeight() set both limits, so both are released.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TKovVariableEditorList::SetLeastHeightFollowsRows(bool p)
{
    // Unless fHeightFollowsRows is set too, only the minimum follows the rows, and the list can
    // still grow taller.
    fLeastHeightFollowsRows = p;
    if (p)
        FitContent();
    else
        setMinimumHeight(0);
}
