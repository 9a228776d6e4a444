/*
 * Drives the page setup dialog and its stored defaults through real QSettings storage and real
 * widgets, most of them never shown. Customise gives a printer unusual options, SetAsDefault
 * pushes them through the dialog into the store, and another printer picks them up with Loaded,
 * after which ExpectSameOptions compares the two. Modal dialogs are answered by a ModalExec hook,
 * which has to be installed before the click or call that opens one. The tests share one settings
 * store, so the fixture empties it around each test. The last tests work on TFormSettings
 * directly, covering window bounds and different kinds of control.
 */
#include "Lib/Printer/FormSettings.h"
#include "Lib/Printer/NumberEdit.h"
#include "Lib/Printer/PageSetupDlg.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/FontDialog.h"
#include "Platform/ModalExec.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Control names such as HeaderEdit are appended to this prefix. It is written with slashes, the
// separator QSettings uses, while TFormSettings::Key() reports the same place with backslashes.
const char *const cValues = "Software/Brelm PC Tools/PageSetupForm/Values/";

// Reads through a fresh QSettings object, which sees what other objects in this process wrote to
// the same store. An absent key gives an invalid QVariant, and the test for unconfirmed defaults
// relies on that.
QVariant Stored(const QString &pKey)
{
    return QSettings(QStringLiteral("Drovik"), QStringLiteral("Brelm PC Tools")).value(pKey);
}

// Writes behind the dialog's back, so a test can plant values that the controls themselves would
// not produce.
void Store(const QString &pKey, const QVariant &pValue)
{
    QSettings(QStringLiteral("Drovik"), QStringLiteral("Brelm PC Tools")).setValue(pKey, pValue);
}

// Message boxes answered with pAnswer, every other dialog cancelled.
ModalExec::tHook Answer(QMessageBox::StandardButton pAnswer)
{
    // The answer is captured by value because the hook runs long after Answer has returned.
    return [pAnswer](QDialog *pDialog) {
        auto *box = qobject_cast<QMessageBox *>(pDialog);
        // ASSERT_NE cannot be used in a lambda that returns a value, so the failure is recorded
        // here and the null pointer is guarded separately below.
        EXPECT_NE(box, nullptr);
        if (box) {
            EXPECT_EQ(box->text(), QStringLiteral("Are you sure you want to save these values as the Default Settings?"));
        }
        return box ? int(pAnswer) : int(QDialog::Rejected);
    };
}

// Every option the dialog edits, for comparing two printers.
struct OptionField {
    // Streamed into the failure message, so a mismatch names the option and not just two values.
    const char *name;
    std::function<QVariant(TPreviewPrinter &)> get;
};

// Enums become int and fonts become their toString() text, so that each value fits a QVariant that
// compares and prints simply. An option missing from this list is not compared at all; a new one
// belongs both here and in Customise.
const std::vector<OptionField> &OptionFields()
{
    static const std::vector<OptionField> fields = {
        {"Units", [](TPreviewPrinter &p) { return QVariant(int(p.Units())); }},
        {"Orientation", [](TPreviewPrinter &p) { return QVariant(int(p.Orientation())); }},
        {"MarginLeft", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().MarginLeft()); }},
        {"MarginRight", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().MarginRight()); }},
        {"MarginTop", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().MarginTop()); }},
        {"MarginBottom", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().MarginBottom()); }},
        {"Header", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().Header()); }},
        {"HeaderMargin", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().HeaderMargin()); }},
        {"HeaderAlign", [](TPreviewPrinter &p) { return QVariant(int(p.TextOptions().HeaderAlign())); }},
        {"HeaderFont", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().HeaderFont().toString()); }},
        {"Footer", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().Footer()); }},
        {"FooterMargin", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().FooterMargin()); }},
        {"FooterAlign", [](TPreviewPrinter &p) { return QVariant(int(p.TextOptions().FooterAlign())); }},
        {"FooterFont", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().FooterFont().toString()); }},
        {"PrintPageNumber", [](TPreviewPrinter &p) { return QVariant(int(p.TextOptions().PrintPageNumber())); }},
        {"PageNumAlign", [](TPreviewPrinter &p) { return QVariant(int(p.TextOptions().PageNumAlign())); }},
        {"PageNumText", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().PageNumText()); }},
        {"PageNumFont", [](TPreviewPrinter &p) { return QVariant(p.TextOptions().PageNumFont().toString()); }},
    };
    return fields;
}

void ExpectSameOptions(TPreviewPrinter &pActual, TPreviewPrinter &pExpected)
{
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the options that
    // differ.
    for (const OptionField &field : OptionFields())
        EXPECT_EQ(field.get(pActual), field.get(pExpected)) << field.name;
}

// Options that differ from the defaults in every field.
void Customise(TPreviewPrinter &pPrinter)
{
    // A reference, so the setters below change the printer's own options and not a copy.
    TTextOptions &options = pPrinter.TextOptions();
    pPrinter.SetUnits(unCentimeters);
    pPrinter.SetOrientation(QPageLayout::Landscape);
    options.SetMarginLeft(0.5);
    options.SetMarginRight(2.0);
    options.SetMarginTop(1.25);
    options.SetMarginBottom(0.75);
    // The percent signs have to come back unchanged; storing or showing this text by way of a
    // format string would damage it.
    options.SetHeader(QStringLiteral("Site %s at 100%"));
    options.SetHeaderMargin(0.4);
    options.SetHeaderAlign(Qt::AlignRight);
    // The three fonts differ in family, size or style (underlined, bold, struck out and italic),
    // so swapping two of them or losing a style flag shows up in the comparison.
    QFont header(QStringLiteral("DejaVu Sans"), 20);
    header.setUnderline(true);
    options.SetHeaderFont(header);
    options.SetFooter(QStringLiteral("Commissioning"));
    options.SetFooterMargin(1.1);
    options.SetFooterAlign(Qt::AlignLeft);
    options.SetFooterFont(QFont(QStringLiteral("DejaVu Serif"), 9, QFont::Bold));
    options.SetPrintPageNumber(pnTop);
    options.SetPageNumAlign(Qt::AlignHCenter);
    options.SetPageNumText(QStringLiteral("Seite %d"));
    QFont pageNumber(QStringLiteral("DejaVu Sans"), 12);
    pageNumber.setStrikeOut(true);
    pageNumber.setItalic(true);
    options.SetPageNumFont(pageNumber);
}

class PageSetup : public ::testing::Test {
protected:
    // Values left by an earlier, aborted run would otherwise be loaded as defaults and upset tests
    // that expect an empty store.
    void SetUp() override { QSettings(QStringLiteral("Drovik"), QStringLiteral("Brelm PC Tools")).clear(); }
    void TearDown() override { QSettings(QStringLiteral("Drovik"), QStringLiteral("Brelm PC Tools")).clear(); }

    // Stores pPrinter's options as the defaults through the dialog.
    void SetAsDefault(TPreviewPrinter &pPrinter)
    {
        TPageSetupForm form(&pPrinter);
        // Copies the printer's options into the controls. It comes before the click because the
        // values that get stored are those of the controls.
        form.ShowOptions();
        // The confirmation box opens inside click(), so the hook must already be in place; it
        // lasts until the end of this function.
        ModalExec::TScopedHook hook(Answer(QMessageBox::Yes));
        form.SetDefaultBut()->click();
    }
};

TEST_F(PageSetup, KeyIsMadeOfTheApplicationsTitleAndTheWindow)
{
    TPreviewPrinter printer;
    TPageSetupForm form(&printer);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Page Setup"));
    // The key joins the application's title and the form's name, not the window title checked
    // above, so changing the caption leaves stored settings reachable.
    EXPECT_EQ(form.FormSettings1()->Key(), QStringLiteral("Software\\Brelm PC Tools\\PageSetupForm"));
    form.FormSettings1()->SaveSettings();
    EXPECT_EQ(Stored(QStringLiteral("Software/Brelm PC Tools/PageSetupForm/Position/WindowState")).toString(),
              QStringLiteral("NORMAL"));
}

TEST_F(PageSetup, DefaultsSetInOneRunApplyInTheNext)
{
    // Two printer objects stand for two runs of the program: nothing passes between them except
    // the settings store.
    TPreviewPrinter first;
    Customise(first);
    SetAsDefault(first);
    // Looks at the raw entry, so that a value written under another name is noticed even if
    // loading used that same name.
    EXPECT_EQ(Stored(QString::fromLatin1(cValues) + "HeaderEdit").toString(), QStringLiteral("Site %s at 100%"));

    TPreviewPrinter next;
    next.Loaded();
    ExpectSameOptions(next, first);
}

TEST_F(PageSetup, WithoutStoredDefaultsTheOptionsStayAsTheyWere)
{
    // Covers both starting points: options already changed must survive Loaded() with an empty
    // store, and so must the built-in ones further down.
    TPreviewPrinter expected;
    Customise(expected);
    TPreviewPrinter printer;
    Customise(printer);
    printer.Loaded();
    ExpectSameOptions(printer, expected);

    TPreviewPrinter plain;
    TPreviewPrinter loaded;
    loaded.Loaded();
    ExpectSameOptions(loaded, plain);
}

TEST_F(PageSetup, DefaultsAreStoredOnlyWhenConfirmed)
{
    // No and Cancel are tried in turn, each with a new form and hook. Neither may leave an entry
    // behind, as the second pass would then find what the first one wrote.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        TPreviewPrinter printer;
        Customise(printer);
        TPageSetupForm form(&printer);
        form.ShowOptions();
        ModalExec::TScopedHook hook(Answer(answer));
        form.SetDefaultBut()->click();
        EXPECT_FALSE(Stored(QString::fromLatin1(cValues) + "HeaderEdit").isValid());
    }
}

TEST_F(PageSetup, MarginsAreStoredIndependentlyOfTheLocale)
{
    // A default-constructed QLocale copies the current default, which is put back before the test
    // ends so that later tests format numbers as before.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TPreviewPrinter first;
    Customise(first);
    // Above 999 so that German formatting puts in a group separator as well as a decimal comma:
    // 1234.5 is shown as 1.234,500. Both characters would be misread by a reader expecting English
    // numbers.
    first.TextOptions().SetMarginLeft(1234.5);
    {
        TPageSetupForm form(&first);
        form.ShowOptions();
        EXPECT_EQ(form.LeftEdit()->text(), QStringLiteral("1.234,500"));
        EXPECT_EQ(form.TopEdit()->text(), QStringLiteral("1,250"));
    }
    SetAsDefault(first);
    // Writing took place under German and loading takes place under US English, so the values
    // match only if the stored form depends on neither. The margin shown as 1,250 is stored as
    // 1.25.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Stored(QString::fromLatin1(cValues) + "TopEdit").toString(), QStringLiteral("1.25"));

    TPreviewPrinter next;
    next.Loaded();
    QLocale::setDefault(saved);
    ExpectSameOptions(next, first);
}

TEST_F(PageSetup, UnreadableStoredValuesFallBackToTheDefaults)
{
    TPreviewPrinter first;
    Customise(first);
    SetAsDefault(first);
    const QString values = QString::fromLatin1(cValues);
    // Each entry overwritten here was valid a moment ago, so a fallback to the default can be told
    // apart from the customised value, for example 0.5 for the left margin.
    Store(values + "LeftEdit", QStringLiteral("abc"));
    Store(values + "TopEdit", QStringLiteral("1,25")); // written under another locale
    Store(values + "HdrMarginEdit", QString());
    Store(values + "PageTopBut", QStringLiteral("perhaps"));
    Store(values + "HeaderFontDialog_Size", QStringLiteral("big"));
    // A window position entry and not an option: it is covered only by the check that loading does
    // not throw.
    Store(QStringLiteral("Software/Brelm PC Tools/PageSetupForm/Position/Width"), QStringLiteral("wide"));

    TPreviewPrinter next;
    EXPECT_NO_THROW(next.Loaded());
    // A default-constructed object supplies the expected values, so the test need not repeat them
    // as numbers.
    const TTextOptions defaults;
    EXPECT_DOUBLE_EQ(next.TextOptions().MarginLeft(), defaults.MarginLeft());
    EXPECT_DOUBLE_EQ(next.TextOptions().MarginTop(), defaults.MarginTop());
    EXPECT_DOUBLE_EQ(next.TextOptions().HeaderMargin(), defaults.HeaderMargin());
    EXPECT_EQ(next.TextOptions().PrintPageNumber(), defaults.PrintPageNumber());
    // Size and family are stored as separate entries. The unreadable size falls back on its own,
    // while the family checked at the end is still taken from the store.
    EXPECT_EQ(next.TextOptions().HeaderFont().pointSize(), defaults.HeaderFont().pointSize());
    // The readable values still apply.
    EXPECT_DOUBLE_EQ(next.TextOptions().MarginRight(), 2.0);
    EXPECT_EQ(next.TextOptions().Header(), QStringLiteral("Site %s at 100%"));
    EXPECT_EQ(next.TextOptions().HeaderFont().family(), QStringLiteral("DejaVu Sans"));
}

TEST_F(PageSetup, ExecuteShowsTheOptionsAndCancelKeepsThem)
{
    TPreviewPrinter printer;
    Customise(printer);
    TPreviewPrinter expected;
    Customise(expected);
    // Plays the user while PageSetupDlg is running: it checks what the controls show, edits two of
    // them and then cancels.
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        auto *form = qobject_cast<TPageSetupForm *>(pDialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        EXPECT_TRUE(form->CentBut()->isChecked());
        // Formatted with the current locale, since the decimal sign in the control depends on it.
        EXPECT_EQ(form->LeftEdit()->text(), QLocale().toString(0.5, 'f', 3));
        EXPECT_TRUE(form->LandBut()->isChecked());
        EXPECT_EQ(form->HeaderEdit()->text(), QStringLiteral("Site %s at 100%"));
        EXPECT_TRUE(form->HdrRightBut()->isChecked());
        EXPECT_TRUE(form->FtrLeftBut()->isChecked());
        EXPECT_TRUE(form->PageTopBut()->isChecked());
        EXPECT_TRUE(form->PageCenterBut()->isChecked());
        EXPECT_EQ(form->PageNumEdit()->text(), QStringLiteral("Seite %d"));
        EXPECT_EQ(form->HdrFontBut()->text(), QStringLiteral("DejaVu Sans 20 pt"));
        EXPECT_EQ(form->FtrFontBut()->text(), QStringLiteral("DejaVu Serif 9 pt"));
        // These edits give the cancel something to discard; without them the comparison after the
        // call would pass even if Cancel stored the controls.
        form->HeaderEdit()->setText(QStringLiteral("changed"));
        form->InchBut()->setChecked(true);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(printer.PageSetupDlg(), int(QDialog::Rejected));
    ExpectSameOptions(printer, expected);
}

TEST_F(PageSetup, OKTakesTheControlsAndRefusesAMarginThatIsNoNumber)
{
    TPreviewPrinter printer;
    TPageSetupForm form(&printer);
    form.ShowOptions();
    QStringList messages;
    // The conversion error raised in the OK handler arrives here as text instead of reaching the
    // test as an exception.
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { messages << pMessage; });
    // A valid change next to an invalid one: the header must stay untouched too, so the margins
    // have to be converted before any option is written.
    form.HeaderEdit()->setText(QStringLiteral("Typed header"));
    form.LeftEdit()->setText(QStringLiteral("abc"));
    form.OKBut()->click();
    EXPECT_EQ(messages, QStringList{"'abc' is not a valid floating point value"});
    EXPECT_NE(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(printer.TextOptions().Header(), QString()) << "nothing taken from a refused form";

    // Replaces the unreadable text, after which the same form can be accepted. The header typed
    // earlier is still in its control and is taken now.
    form.LeftEdit()->SetValue(2.5);
    form.CentBut()->setChecked(true);
    form.PageNoneBut()->setChecked(true);
    form.FtrRightBut()->setChecked(true);
    form.OKBut()->click();
    // The sink holds a reference to the local message list, so it must be removed before that list
    // goes out of scope.
    ExceptionBoundary::SetMessageSink({});
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(printer.TextOptions().Header(), QStringLiteral("Typed header"));
    EXPECT_DOUBLE_EQ(printer.TextOptions().MarginLeft(), 2.5);
    EXPECT_EQ(printer.Units(), unCentimeters);
    EXPECT_EQ(printer.TextOptions().PrintPageNumber(), pnNone);
    EXPECT_EQ(printer.TextOptions().FooterAlign(), Qt::AlignRight);
}

TEST_F(PageSetup, FontButtonsShowTheChosenFont)
{
    TPreviewPrinter printer;
    TPageSetupForm form(&printer);
    form.ShowOptions();
    // Captured by reference, so changing it later switches the same hook from accepting to
    // cancelling.
    bool accept = true;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        auto *dialog = qobject_cast<QFontDialog *>(pDialog);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        // The font is set even when the dialog is about to be cancelled, so the second click
        // proves that a rejected choice is dropped.
        dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14));
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    form.PageNumFontBut()->click();
    EXPECT_EQ(form.PageNumFontBut()->text(), QStringLiteral("DejaVu Serif 14 pt"));
    accept = false;
    const QString before = form.HdrFontBut()->text();
    form.HdrFontBut()->click();
    EXPECT_EQ(form.HdrFontBut()->text(), before);
    form.OKBut()->click();
    EXPECT_EQ(printer.TextOptions().PageNumFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(printer.TextOptions().PageNumFont().pointSize(), 14);
}

TEST_F(PageSetup, OrientationPictureFollowsTheChoice)
{
    TPreviewPrinter printer;
    TPageSetupForm form(&printer);
    form.ShowOptions();
    // Uses isHidden() because the form is never shown: isVisible() would be false for both
    // pictures whatever the choice.
    EXPECT_FALSE(form.PortShape()->isHidden());
    EXPECT_TRUE(form.LandShape()->isHidden());
    form.LandBut()->click();
    EXPECT_TRUE(form.PortShape()->isHidden());
    EXPECT_FALSE(form.LandShape()->isHidden());
    form.PortBut()->click();
    EXPECT_FALSE(form.PortShape()->isHidden());
}

// ---- form settings ------------------------------------------------------------------------------

TEST_F(PageSetup, MaximisedWindowKeepsItsLastNormalBounds)
{
    TPreviewPrinter printer;
    {
        TPageSetupForm form(&printer);
        form.move(30, 40);
        form.resize(500, 400);
        // Records the normal bounds first. The second save, made while maximised, has to update
        // the state and leave these bounds alone.
        form.FormSettings1()->SaveSettings();
        form.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // If maximising had not changed the size, the checks below would pass without proving
        // anything, so the test stops here.
        ASSERT_NE(form.size(), QSize(500, 400));
        form.FormSettings1()->SaveSettings();
        form.close();
    }
    const QString position = QStringLiteral("Software/Brelm PC Tools/PageSetupForm/Position/");
    EXPECT_EQ(Stored(position + "WindowState").toString(), QStringLiteral("MAXIMIZED"));
    EXPECT_EQ(Stored(position + "Width").toInt(), 500);
    // A new form takes over the stored bounds and state during construction; it is neither shown
    // nor told to load.
    TPageSetupForm again(&printer);
    EXPECT_EQ(again.pos(), QPoint(30, 40));
    EXPECT_EQ(again.size(), QSize(500, 400));
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST_F(PageSetup, FormSettingsStoreEveryKindOfControl)
{
    // Builds the same form twice, once to save from and once to load into. Object names must match
    // between the two, since they become the names of the stored entries.
    auto build = [](QDialog &pForm) {
        pForm.setObjectName(QStringLiteral("Sample"));
        auto *layout = new QVBoxLayout(&pForm);
        auto add = [&](QWidget *pWidget, const char *pName) {
            pWidget->setObjectName(QString::fromLatin1(pName));
            layout->addWidget(pWidget);
        };
        add(new QLineEdit, "Edit");
        add(new QPlainTextEdit, "Memo");
        add(new QCheckBox, "Check");
        auto *combo = new QComboBox;
        // The items are needed in the loading form too: a stored index of 2 can only be selected
        // where a third item exists.
        combo->addItems({"a", "b", "c"});
        add(combo, "Combo");
        auto *list = new QListWidget;
        list->addItems({"x", "y", "z"});
        add(list, "List");
        add(new QLineEdit, ""); // unnamed: not stored
        new TFontDialog(&pForm, QStringLiteral("FontDialog"));
        auto *settings = new TFormSettings(&pForm);
        settings->SetSaveValues(true);
        settings->SetLoadValues(true);
        return settings;
    };
    {
        QDialog form;
        TFormSettings *settings = build(form);
        EXPECT_EQ(settings->Key(), QStringLiteral("Software\\Brelm PC Tools\\Sample"));
        form.findChild<QLineEdit *>("Edit")->setText("text");
        form.findChild<QPlainTextEdit *>("Memo")->setPlainText("two\nlines");
        form.findChild<QCheckBox *>("Check")->setChecked(true);
        form.findChild<QComboBox *>("Combo")->setCurrentIndex(2);
        form.findChild<QListWidget *>("List")->setCurrentRow(1);
        QFont font(QStringLiteral("DejaVu Serif"), 13, QFont::Bold);
        font.setUnderline(true);
        form.findChild<TFontDialog *>("FontDialog")->SetFont(font);
        form.findChild<TFontDialog *>("FontDialog")->SetColor(QColor(0x11, 0x22, 0x33));
        settings->SaveSettings();
    }
    // The colour is stored with red in the lowest byte and blue in the highest, so red 0x11, green
    // 0x22 and blue 0x33 become 0x332211.
    EXPECT_EQ(Stored(QStringLiteral("Software/Brelm PC Tools/Sample/Values/FontDialog_Color")).toInt(), 0x332211);
    EXPECT_EQ(Stored(QStringLiteral("Software/Brelm PC Tools/Sample/Values/FontDialog_Size")).toInt(), 13);
    // Starts with empty controls, so whatever the checks below find can only have come from the
    // store.
    QDialog form;
    build(form)->LoadSettings();
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit")->text(), QStringLiteral("text"));
    EXPECT_EQ(form.findChild<QPlainTextEdit *>("Memo")->toPlainText(), QStringLiteral("two\nlines"));
    EXPECT_TRUE(form.findChild<QCheckBox *>("Check")->isChecked());
    EXPECT_EQ(form.findChild<QComboBox *>("Combo")->currentIndex(), 2);
    EXPECT_EQ(form.findChild<QListWidget *>("List")->currentRow(), 1);
    const TFontDialog *dialog = form.findChild<TFontDialog *>("FontDialog");
    EXPECT_EQ(dialog->Font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(dialog->Font().pointSize(), 13);
    EXPECT_TRUE(dialog->Font().bold());
    EXPECT_TRUE(dialog->Font().underline());
    // One style that was off is checked as well, so that a loader turning on all the styles would
    // fail.
    EXPECT_FALSE(dialog->Font().italic());
    EXPECT_EQ(dialog->Color(), QColor(0x11, 0x22, 0x33));
}

} // namespace
