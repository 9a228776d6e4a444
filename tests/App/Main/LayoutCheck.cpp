#include "LayoutCheck.h"

#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "common/WindowUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QLayout>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <functional>
#include <limits>

namespace LayoutCheck {
namespace {

// The widget as a reader of the report finds it: its class, its name or the nearest named
// holder, and its text.
QString Describe(const QWidget *pWidget, const QString &pText = QString())
{
    QString name = pWidget->objectName();
    for (const QWidget *holder = pWidget->parentWidget(); name.isEmpty() && holder; holder = holder->parentWidget())
        if (!holder->objectName().isEmpty() && !holder->objectName().startsWith(QLatin1String("qt_")))
            name = QStringLiteral("in ") + holder->objectName();
    QString text = QString::fromLatin1(pWidget->metaObject()->className());
    if (!name.isEmpty())
        text += QStringLiteral(" (") + name + QLatin1Char(')');
    if (!pText.isEmpty())
        text += QStringLiteral(" \"") + pText + QLatin1Char('"');
    return text;
}

// The text as drawn: mnemonics (a single "&") shown without the marker.
QString Shown(const QString &pText)
{
    QString shown;
    for (int i = 0; i < pText.size(); ++i) {
        if (pText[i] == QLatin1Char('&') && i + 1 < pText.size())
            ++i;
        shown += pText[i];
    }
    return shown;
}

int TextWidth(const QFontMetrics &pMetrics, const QString &pText)
{
    int widest = 0;
    for (const QString &line : Shown(pText).split(QLatin1Char('\n')))
        widest = std::max(widest, pMetrics.horizontalAdvance(line));
    return widest;
}

bool Shows(const QWidget *pWidget)
{
    return pWidget->isVisible() && !pWidget->isWindow();
}

void CheckTabBar(const QTabBar *pBar, QStringList &pFaults)
{
    if (pBar->count() == 0)
        return;
    if (pBar->height() == 0 || pBar->width() == 0) {
        pFaults << Describe(pBar) + QStringLiteral(": tab strip with zero height or width");
        return;
    }
    const int current = std::max(0, pBar->currentIndex());
    if (pBar->height() < pBar->tabRect(current).height())
        pFaults << Describe(pBar) + QStringLiteral(": tab strip lower than its tabs");
    // A tab narrower than its caption and padding has the caption elided.
    const int padding = pBar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, pBar);
    const QFontMetrics metrics(pBar->font());
    for (int i = 0; i < pBar->count(); ++i)
        if (pBar->isTabVisible(i) && pBar->tabRect(i).width() < TextWidth(metrics, pBar->tabText(i)) + padding)
            pFaults << Describe(pBar, pBar->tabText(i)) + QStringLiteral(": tab caption elided");
}

// The size a laptop screen gives a window.
constexpr QSize cLaptopScreen(1366, 768);

// Whether the window is on a screen with a laptop's room at least: the least screen the
// window is laid out for, so what it cannot show on a smaller one (as the offscreen
// platform's default) is not its fault.
bool OnALaptopScreenAtLeast(const QWidget *pWidget)
{
    const QScreen *screen = pWidget->window()->screen();
    return screen && screen->availableGeometry().width() >= cLaptopScreen.width() &&
           screen->availableGeometry().height() >= cLaptopScreen.height() - 40;
}

// A page control whose tabs do not all fit its strip: the last ones lie behind the scroll
// arrows, though a page control's pages are a fixed few to be seen at once (strips of their
// own, of nodes or loops, grow with the site and may scroll).
void CheckPageTabs(const QTabWidget *pPages, QStringList &pFaults)
{
    const QTabBar *bar = pPages->tabBar();
    if (!bar->isVisible())
        return;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i) && !bar->rect().contains(bar->tabRect(i))) {
            pFaults << Describe(bar, bar->tabText(i)) + QStringLiteral(": tab behind the scroll arrows");
            return;
        }
    for (const QObject *child : bar->children())
        if (const auto *arrow = qobject_cast<const QToolButton *>(child); arrow && arrow->isVisible()) {
            pFaults << Describe(bar) + QStringLiteral(": tabs behind the scroll arrows");
            return;
        }
}

// A text cut by its field: a line's text wider than the line shows (its start or end
// scrolled away), a box's choice wider than the box, an entry of a list wider than the list.
void CheckFieldText(const QWidget *pWidget, QStringList &pFaults)
{
    QString text;
    int room = 0;
    if (const auto *line = qobject_cast<const QLineEdit *>(pWidget)) {
        // A box's line is judged with its box.
        if (qobject_cast<const QComboBox *>(line->parentWidget()))
            return;
        text = line->displayText();
        QStyleOptionFrame option;
        option.initFrom(line);
        option.rect = line->rect();
        option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
        const QMargins margins = line->textMargins();
        // The line keeps two pixels clear each side of its text.
        room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).width() - margins.left() -
               margins.right() - 4;
    } else if (const auto *box = qobject_cast<const QComboBox *>(pWidget)) {
        text = box->currentText();
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.rect = box->rect();
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width() -
               (box->isEditable() ? 4 : 0);
    } else if (const auto *list = qobject_cast<const QListView *>(pWidget)) {
        const QScrollBar *bar = list->horizontalScrollBar();
        if (list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > 0 && list->model() &&
            list->model()->rowCount(list->rootIndex()) > 0)
            pFaults << Describe(list) + QStringLiteral(": a text cut by its field (the list is %1 pixels too narrow)")
                                            .arg(bar->maximum());
        return;
    } else {
        return;
    }
    const int needed = QFontMetrics(pWidget->font()).horizontalAdvance(text);
    if (!text.isEmpty() && needed > room)
        pFaults << Describe(pWidget, text) + QStringLiteral(": a text cut by its field (needs %1, has %2)").arg(needed).arg(room);
}

void CheckTexts(const QWidget *pWidget, QStringList &pFaults)
{
    if (const auto *pages = qobject_cast<const QTabWidget *>(pWidget))
        CheckPageTabs(pages, pFaults);
    CheckFieldText(pWidget, pFaults);
}

void CheckLabel(const QLabel *pLabel, QStringList &pFaults)
{
    const bool picture = !pLabel->pixmap().isNull();
    if (pLabel->text().isEmpty() && !picture)
        return;
    const QString what = Describe(pLabel, pLabel->text());
    // Over a sibling: the two draw on top of each other.
    if (const QWidget *parent = pLabel->parentWidget())
        for (const QObject *child : parent->children()) {
            const auto *sibling = qobject_cast<const QWidget *>(child);
            if (!sibling || sibling == pLabel || !Shows(sibling))
                continue;
            if (const auto *other = qobject_cast<const QLabel *>(sibling);
                other && other->text().isEmpty() && other->pixmap().isNull())
                continue;
            if (pLabel->geometry().intersects(sibling->geometry()))
                pFaults << what + QStringLiteral(": lies over ") + Describe(sibling);
        }
    const QRect inside = pLabel->contentsRect().adjusted(pLabel->margin(), pLabel->margin(), -pLabel->margin(),
                                                         -pLabel->margin());
    QSize needed;
    if (picture) {
        needed = pLabel->pixmap().deviceIndependentSize().toSize();
    } else if (pLabel->wordWrap()) {
        needed = QSize(0, pLabel->heightForWidth(pLabel->width()) - pLabel->frameWidth() * 2 - pLabel->margin() * 2);
    } else if (Qt::mightBeRichText(pLabel->text()) && pLabel->textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setDefaultFont(pLabel->font());
        document.setDocumentMargin(0);
        document.setHtml(pLabel->text());
        needed = document.size().toSize();
    } else {
        const QFontMetrics metrics(pLabel->font());
        needed = QSize(TextWidth(metrics, pLabel->text()),
                       metrics.height() * int(pLabel->text().count(QLatin1Char('\n')) + 1));
    }
    if (needed.width() > inside.width() || needed.height() > inside.height())
        pFaults << what + QStringLiteral(": cut short (needs %1x%2, has %3x%4)")
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(inside.width())
                              .arg(inside.height());
}

void CheckButton(const QAbstractButton *pButton, QStringList &pFaults)
{
    const QString text = pButton->text();
    // A caption of blanks shows as little as none: a button that stands for an object (a
    // zone, a group) names it, or "<None>".
    if (text.trimmed().isEmpty() && pButton->icon().isNull()) {
        if (!qobject_cast<const QCheckBox *>(pButton) && !qobject_cast<const QRadioButton *>(pButton))
            pFaults << Describe(pButton) + QStringLiteral(": shows neither caption nor picture");
        return;
    }
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(pButton->font());
    const QStyle *style = pButton->style();
    QRect room;
    int picture = 0;
    if (const auto *push = qobject_cast<const QPushButton *>(pButton)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.rect = push->rect();
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        if (!push->icon().isNull())
            picture = push->iconSize().width() + 4;
    } else if (qobject_cast<const QCheckBox *>(pButton) || qobject_cast<const QRadioButton *>(pButton)) {
        QStyleOptionButton option;
        option.initFrom(pButton);
        option.rect = pButton->rect();
        option.text = text;
        room = style->subElementRect(qobject_cast<const QCheckBox *>(pButton) ? QStyle::SE_CheckBoxContents
                                                                              : QStyle::SE_RadioButtonContents,
                                     &option, pButton);
    } else if (const auto *tool = qobject_cast<const QToolButton *>(pButton)) {
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
        room = tool->rect().adjusted(frame, frame, -frame, -frame);
        if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            picture = tool->iconSize().width() + 4;
        if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            room.setHeight(room.height() - tool->iconSize().height());
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
    } else {
        room = pButton->rect();
    }
    const int needed = TextWidth(metrics, text) + picture;
    if (needed > room.width() || metrics.height() > room.height())
        pFaults << Describe(pButton, text) + QStringLiteral(": caption cut short (needs %1x%2, has %3x%4)")
                                                 .arg(needed)
                                                 .arg(metrics.height())
                                                 .arg(room.width())
                                                 .arg(room.height());
}

void CheckGroupBox(const QGroupBox *pBox, QStringList &pFaults)
{
    if (pBox->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(pBox);
    option.rect = pBox->rect();
    option.text = pBox->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (pBox->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = pBox->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, pBox);
    if (TextWidth(QFontMetrics(pBox->font()), pBox->title()) > label.intersected(pBox->rect()).width())
        pFaults << Describe(pBox, pBox->title()) + QStringLiteral(": title cut short");
}

void CheckHeader(const QHeaderView *pHeader, QStringList &pFaults)
{
    const QAbstractItemModel *model = pHeader->model();
    if (!model)
        return;
    const int margin = pHeader->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, pHeader);
    const QFontMetrics metrics(pHeader->font());
    for (int i = 0; i < pHeader->count(); ++i) {
        if (pHeader->isSectionHidden(i) || pHeader->sectionSize(i) == 0)
            continue;
        const QString text = model->headerData(i, pHeader->orientation()).toString();
        const int size = pHeader->orientation() == Qt::Horizontal ? pHeader->sectionSize(i) : pHeader->width();
        if (!text.isEmpty() && TextWidth(metrics, text) + 2 * margin > size)
            pFaults << Describe(pHeader, text) + QStringLiteral(": header title cut short");
    }
}

// A grid draws its titles, texts and pictures inside the cells, 2 pixels from the top left
// corner, a text wrapped within 1 pixel of the right edge.
void CheckGrid(const TKovGeneralGrid *pGrid, QStringList &pFaults)
{
    // A grid shown for the first time starts at its first column.
    if (pGrid->LeftCol() > pGrid->FixedCols())
        pFaults << Describe(pGrid) + QStringLiteral(": column %1 scrolled out of view (the first shown is %2)")
                                         .arg(pGrid->FixedCols())
                                         .arg(pGrid->LeftCol());
    const int last = std::min(pGrid->RowCount(), pGrid->TopRow() + pGrid->VisibleRowCount() + 1);
    QList<int> rows;
    for (int r = 0; r < std::min(pGrid->FixedRows(), pGrid->RowCount()); ++r)
        rows << r;
    for (int r = pGrid->TopRow(); r < last; ++r)
        rows << r;
    for (int c = 0; c < pGrid->ColCount(); ++c) {
        const int width = pGrid->ColWidths(c);
        if (width <= 0)
            continue;
        const TKovGridEditor *editor = pGrid->Editor(c);
        const bool pictures = editor && editor->Images() &&
                              (editor->Style() == esImageList || editor->Style() == esDropDownImageList);
        for (const int r : rows) {
            const int height = pGrid->RowHeights(r);
            if (height <= 0)
                continue;
            QString text = pGrid->Cell(c, r);
            const bool title = r < pGrid->FixedRows();
            if (text.isEmpty() && editor && r < editor->Titles().size())
                text = editor->Titles().at(r);
            if (text.isEmpty())
                continue;
            bool isIndex = false;
            const int index = text.toInt(&isIndex);
            QSize needed;
            if (pictures && !title && isIndex && index >= 0 && index < editor->Images()->Count()) {
                needed = QSize(editor->Images()->Width(), editor->Images()->Height());
            } else {
                const QFontMetrics metrics(pGrid->Error(c, r) ? pGrid->ErrorFont() : pGrid->NormalFont());
                needed = QSize(TextWidth(metrics, text) + 3, metrics.height() + 2);
            }
            if (needed.width() > width || needed.height() > height)
                pFaults << Describe(pGrid, text) +
                               QStringLiteral(": %1 cut short in column %2 row %3 (needs %4x%5, has %6x%7)")
                                   .arg(title ? QStringLiteral("title") : QStringLiteral("cell"))
                                   .arg(c)
                                   .arg(r)
                                   .arg(needed.width())
                                   .arg(needed.height())
                                   .arg(width)
                                   .arg(height);
        }
    }
}

// A control whose holder shows only part of it; the viewport of a scrolled area is passed
// over (what it hides is a scroll away).
void CheckCutOff(const QWidget *pWidget, QStringList &pFaults)
{
    QPoint offset;
    const QWidget *child = pWidget;
    for (const QWidget *holder = pWidget->parentWidget(); holder; holder = holder->parentWidget()) {
        offset += child->pos();
        if (child->isWindow())
            break;
        const auto *area = qobject_cast<const QAbstractScrollArea *>(holder->parentWidget());
        if (area && area->viewport() == holder)
            return;
        if (!holder->rect().contains(QRect(offset, pWidget->size()))) {
            pFaults << Describe(pWidget, pWidget->property("text").toString()) + QStringLiteral(": cut off by ") +
                           Describe(holder);
            return;
        }
        child = holder;
    }
}

// A form held in a scroll box fits its width: nothing has to be scrolled sideways to be
// read (the lists and grids that scroll sideways are not scroll boxes of widgets).
void CheckScrollBox(const QScrollArea *pArea, QStringList &pFaults)
{
    const QScrollBar *bar = pArea->horizontalScrollBar();
    if (pArea->widget() && bar->maximum() > 0 && pArea->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        pFaults << Describe(pArea) + QStringLiteral(": has to be scrolled sideways (%1 pixels)").arg(bar->maximum());
}

// A scroll box squeezed by its neighbours below two rows of its form: the second row is cut
// by the box's lower edge even with the form at its top (a longer form scrolls, but a box
// that cannot show two rows whole is no form to read).
void CheckRowsCut(const QScrollArea *pArea, QStringList &pFaults)
{
    const QWidget *form = pArea->widget();
    if (!form || pArea->verticalScrollBar()->maximum() <= 0)
        return;
    QList<const QWidget *> parts;
    for (const QObject *object : form->children())
        if (const auto *part = qobject_cast<const QWidget *>(object); part && Shows(part))
            parts << part;
    std::stable_sort(parts.begin(), parts.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    if (parts.isEmpty())
        return;
    // The first row: what stands beside the top part; the second starts below it.
    int firstRowBottom = parts.front()->geometry().bottom();
    for (const QWidget *part : parts)
        if (part->y() <= firstRowBottom)
            firstRowBottom = std::max(firstRowBottom, part->geometry().bottom());
    // Only the second row counts: a list that shows two rows whole and scrolls to the rest,
    // its last row shown in part, is what a list does.
    int secondRowTop = std::numeric_limits<int>::max();
    for (const QWidget *part : parts)
        if (part->y() > firstRowBottom)
            secondRowTop = std::min(secondRowTop, part->y());
    const int view = pArea->viewport()->height();
    for (const QWidget *part : parts)
        if (part->y() == secondRowTop && part->y() < view && part->geometry().bottom() >= view) {
            pFaults << Describe(part, part->property("text").toString()) + QStringLiteral(": row cut by ") +
                           Describe(pArea) + QStringLiteral(" (%1 of %2 pixels shown)").arg(view - part->y()).arg(part->height());
            return;
        }
}

// A window or dialog fits a laptop screen: its frame (unless it fills the screen it is on,
// maximised) and the least size its layout allows.
void CheckWindowSize(const QWidget *pWindow, QStringList &pFaults)
{
    const QSize least = pWindow->layout() ? pWindow->layout()->totalMinimumSize().expandedTo(pWindow->minimumSize())
                                          : pWindow->minimumSize();
    const QSize frame = pWindow->frameGeometry().size();
    const bool filling = pWindow->isMaximized() || pWindow->isFullScreen();
    if (least.width() > cLaptopScreen.width() || least.height() > cLaptopScreen.height())
        pFaults << Describe(pWindow) + QStringLiteral(": cannot be made smaller than %1x%2, larger than 1366x768")
                                           .arg(least.width())
                                           .arg(least.height());
    else if (!filling && (frame.width() > cLaptopScreen.width() || frame.height() > cLaptopScreen.height()))
        pFaults << Describe(pWindow) + QStringLiteral(": %1x%2, larger than 1366x768").arg(frame.width()).arg(frame.height());
}

// A button a person cannot reach: outside its window, or beyond the edge of the screen.
void CheckButtonReach(const QAbstractButton *pButton, QStringList &pFaults)
{
    // One in a scrolled area is a scroll away.
    for (const QWidget *holder = pButton->parentWidget(); holder && !holder->isWindow(); holder = holder->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(holder->parentWidget());
            area && area->viewport() == holder)
            return;
    const QWidget *window = pButton->window();
    const QRect inWindow(pButton->mapTo(window, QPoint()), pButton->size());
    if (!window->rect().contains(inWindow)) {
        pFaults << Describe(pButton, pButton->text()) + QStringLiteral(": lies outside its window");
        return;
    }
    // Off the screen: judged on screens with a laptop's room at least (a smaller one, as the
    // offscreen platform's default, would blame windows that fit a laptop).
    const QRect global(pButton->mapToGlobal(QPoint()), pButton->size());
    if (OnALaptopScreenAtLeast(window) && !window->screen()->availableGeometry().contains(global))
        pFaults << Describe(pButton, pButton->text()) + QStringLiteral(": lies off the screen");
}

void CheckWidget(const QWidget *pWidget, QStringList &pFaults)
{
    if (const auto *bar = qobject_cast<const QTabBar *>(pWidget))
        CheckTabBar(bar, pFaults);
    else if (const auto *label = qobject_cast<const QLabel *>(pWidget))
        CheckLabel(label, pFaults);
    else if (const auto *button = qobject_cast<const QAbstractButton *>(pWidget))
        CheckButton(button, pFaults);
    else if (const auto *box = qobject_cast<const QGroupBox *>(pWidget))
        CheckGroupBox(box, pFaults);
    else if (const auto *header = qobject_cast<const QHeaderView *>(pWidget))
        CheckHeader(header, pFaults);
    else if (const auto *grid = dynamic_cast<const TKovGeneralGrid *>(pWidget))
        CheckGrid(grid, pFaults);
    // Texts and tabs need the room the window is laid out for.
    if (OnALaptopScreenAtLeast(pWidget))
        CheckTexts(pWidget, pFaults);
    if (const auto *area = qobject_cast<const QScrollArea *>(pWidget)) {
        CheckScrollBox(area, pFaults);
        CheckRowsCut(area, pFaults);
    }
    if (qobject_cast<const QAbstractButton *>(pWidget) || qobject_cast<const QLabel *>(pWidget))
        CheckCutOff(pWidget, pFaults);
    if (const auto *button = qobject_cast<const QAbstractButton *>(pWidget))
        CheckButtonReach(button, pFaults);
}

void Visit(const QWidget *pWidget, QStringList &pFaults)
{
    for (const QObject *object : pWidget->children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (!child || !Shows(child))
            continue;
        // The scroll buttons of a tab strip are its own business.
        if (qobject_cast<const QTabBar *>(pWidget) && qobject_cast<const QToolButton *>(child))
            continue;
        CheckWidget(child, pFaults);
        Visit(child, pFaults);
    }
}

// The form a control belongs to: the page of a tab widget, the contents of a scroll box,
// or the window.
const QWidget *FormOf(const QWidget *pWidget)
{
    const QWidget *w = pWidget;
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *holder = w->parentWidget();
        if (qobject_cast<const QStackedWidget *>(holder))
            return w;
        if (holder && holder->parentWidget())
            if (const auto *area = qobject_cast<const QScrollArea *>(holder->parentWidget()); area && area->widget() == w)
                return w;
    }
    return w;
}

// Tab through a form goes down it: on each form shown, the controls Tab stops at, taken in
// the order Tab visits them, never go back up to a control above the one before in its
// column or one to the left (moving up to the top of the next column is fine).
void CheckTabOrder(QWidget *pWindow, QStringList &pFaults)
{
    QMap<const QWidget *, QList<QWidget *>> forms;
    QList<const QWidget *> formOrder;
    for (QWidget *w = pWindow->nextInFocusChain(); w && w != pWindow; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isEnabled() || !w->isVisibleTo(pWindow) ||
            w->window() != pWindow || !Shows(w))
            continue;
        const QWidget *form = FormOf(w);
        if (!forms.contains(form))
            formOrder << form;
        forms[form] << w;
    }
    for (const QWidget *form : formOrder) {
        const QList<QWidget *> &stops = forms[form];
        for (int i = 1; i < stops.size(); ++i) {
            const QRect from(stops[i - 1]->mapTo(pWindow, QPoint()), stops[i - 1]->size());
            const QRect to(stops[i]->mapTo(pWindow, QPoint()), stops[i]->size());
            if (to.bottom() < from.top() && to.left() < from.right())
                pFaults << Describe(stops[i - 1]) + QStringLiteral(": Tab jumps back up the form to ") +
                               Describe(stops[i]);
        }
    }
}

// The widgets of type T below pScope that no tab widget below pScope holds: the tab widgets
// of the page, or its tab strips of their own (a node's, a loop's: tabs that choose what the
// page shows rather than a page).
template <class T>
QList<T *> Outer(QWidget *pScope)
{
    QList<T *> found;
    for (QObject *object : pScope->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        if (auto *one = qobject_cast<T *>(child))
            found << one;
        else if (!qobject_cast<QTabWidget *>(child))
            found << Outer<T>(child);
    }
    return found;
}

// A person clicks the tab (scrolling the strip to it first); a strip that shows no tab
// leaves only code to reach it (and is a fault of its own), as does a caption two tabs share.
void Choose(QTabBar *pBar, int pIndex, const std::function<void(int)> &pByCode)
{
    const QString caption = pBar->tabText(pIndex);
    int alike = 0;
    for (int i = 0; i < pBar->count(); ++i)
        alike += pBar->tabText(i) == caption ? 1 : 0;
    if (alike != 1 || !WindowUser::OnScreen(pBar) || !WindowUser::ClickTab(pBar, caption) ||
        pBar->currentIndex() != pIndex)
        pByCode(pIndex);
    WindowUser::Settle();
}

void Choose(QTabWidget *pTabs, int pIndex)
{
    Choose(pTabs->tabBar(), pIndex, [pTabs](int pTab) { pTabs->setCurrentIndex(pTab); });
}

QString Joined(const QString &pPath, const QString &pCaption)
{
    return pPath.isEmpty() ? pCaption : pPath + QLatin1Char('/') + pCaption;
}

void Walk(QWidget *pWindow, QWidget *pScope, const QString &pPath, QMap<QString, QString> &pFaults,
          QStringList &pOrder, QSet<const QTabBar *> pChosen = {})
{
    auto *own = qobject_cast<QTabWidget *>(pScope);
    // Each tab of a strip of its own, the rest of the page walked under each.
    if (!own || own == pWindow)
        for (QTabBar *found : Outer<QTabBar>(pScope)) {
            const QPointer<QTabBar> bar = found;
            if (pChosen.contains(bar) || !bar->isVisible() || bar->count() < 2)
                continue;
            pChosen.insert(bar);
            const int kept = bar->currentIndex();
            for (int i = 0; bar && i < bar->count(); ++i) {
                if (!bar->isTabVisible(i) || !bar->isTabEnabled(i))
                    continue;
                const QString caption = bar->tabText(i);
                Choose(bar, i, [&bar](int pTab) { bar->setCurrentIndex(pTab); });
                Walk(pWindow, pScope, Joined(pPath, caption), pFaults, pOrder, pChosen);
            }
            if (bar && kept >= 0 && kept < bar->count())
                Choose(bar, kept, [&bar](int pTab) { bar->setCurrentIndex(pTab); });
            return;
        }
    const QList<QTabWidget *> tabWidgets = own && own != pWindow ? QList<QTabWidget *>{own} : Outer<QTabWidget>(pScope);
    bool walked = false;
    for (QTabWidget *tabs : tabWidgets) {
        if (!tabs->isVisible())
            continue;
        const int kept = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            Choose(tabs, i);
            walked = true;
            Walk(pWindow, tabs->widget(i), Joined(pPath, tabs->tabText(i)), pFaults, pOrder, pChosen);
        }
        if (kept >= 0)
            Choose(tabs, kept);
    }
    if (walked)
        return;
    for (const QString &fault : Faults(pWindow))
        if (!pFaults.contains(fault)) {
            pFaults.insert(fault, pPath);
            pOrder << fault;
        }
}

} // namespace

QStringList Faults(QWidget *pWindow)
{
    QApplication::processEvents();
    QStringList faults;
    if (pWindow->isWindow())
        CheckWindowSize(pWindow, faults);
    Visit(pWindow, faults);
    CheckTabOrder(pWindow, faults);
    faults.removeDuplicates();
    return faults;
}

QStringList CutTexts(QWidget *pScope)
{
    QApplication::processEvents();
    QStringList faults;
    const std::function<void(const QWidget *)> visit = [&](const QWidget *pWidget) {
        for (const QObject *object : pWidget->children())
            if (const auto *child = qobject_cast<const QWidget *>(object); child && Shows(child)) {
                CheckTexts(child, faults);
                visit(child);
            }
    };
    visit(pScope);
    faults.removeDuplicates();
    return faults;
}

QStringList WalkPages(QWidget *pWindow)
{
    QMap<QString, QString> faults;
    QStringList order;
    Walk(pWindow, pWindow, QString(), faults, order);
    QStringList listed;
    for (const QString &fault : order)
        listed << faults.value(fault) + QStringLiteral(": ") + fault;
    return listed;
}

} // namespace LayoutCheck
