/*
 * Checks the file dialogs, the prompt for unsaved changes and the saving and loading built on
 * them. Most tests put a scripted chooser in place of the real dialogs, while two work on a real
 * QFileDialog and one clicks the buttons of the prompt's form. A save goes from the name, asked
 * for if there is none, to the OnSave handler and, if that succeeds, into the registry's history.
 * A load first offers to save a dirty document, then asks for a file and runs OnLoad. Scripts have
 * to be filled before the call that uses them, as an empty one means the user cancels.
 */
#include "Lib/Controls/FileNotSaved.h"
#include "Lib/Controls/SaveDialog.h"
#include "common/TestSupport.h"
#include "common/WindowUser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

// Pairs of a text and its pattern, separated by bars. There are two pairs, so the valid filter
// indexes are 1 and 2.
const QString cSiteFilter = QStringLiteral("Brelm Files (*.brelm) |*.brelm|Templates(*.brt)|*.brt");

// Answers the dialogs at once from scripts and records what was asked.
class ScriptedChooser : public TKovDialogChooser {
public:
    struct FileAnswer {
        QString fileName; // empty: the user cancels
        // Counted from 1 and used only when fileName is not empty.
        int filterIndex = 1;
    };
    // Used up from the front, one for each dialog; once the queue is empty every further dialog is
    // cancelled.
    std::deque<FileAnswer> files;
    std::vector<tFileChoice> fileRequests;
    std::deque<tNotSavedAnswer> answers; // Cancel once these run out
    int prompts = 0;

    bool ChooseFile(tFileChoice &pChoice) override
    {
        // Stores a copy before any answer is written into pChoice, so the record shows what was
        // asked and not what was chosen.
        fileRequests.push_back(pChoice);
        if (files.empty())
            return false;
        const FileAnswer answer = files.front();
        files.pop_front();
        // A scripted cancel is taken from the queue but leaves pChoice untouched, just as an empty
        // queue does.
        if (answer.fileName.isEmpty())
            return false;
        pChoice.FileName = answer.fileName;
        pChoice.FilterIndex = answer.filterIndex;
        return true;
    }

    // Counts the prompt even when no answer is left. SaveIfDirty() asks again after a failed save,
    // so the Cancel given by an empty queue is also what ends such a round.
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override
    {
        ++prompts;
        if (answers.empty())
            return nsa_Cancel;
        const tNotSavedAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

TEST(FileDialogFilters, ConvertsFilterTextsToQtNameFilters)
{
    // Patterns go into brackets after the text, with blanks for semicolons: "Text
    // Files|*.csv;*.txt" becomes "Text Files (*.csv *.txt)". Brackets that already hold the
    // pattern are not doubled, but "(old)" is part of the name and stays. A text without a pattern
    // matches everything, an empty filter gives no entries, and a closing bar adds none.
    const struct {
        QString filter;
        QStringList nameFilters;
    } cases[] = {
        {cSiteFilter, {"Brelm Files (*.brelm)", "Templates (*.brt)"}},
        {"Text Files|*.csv;*.txt", {"Text Files (*.csv *.txt)"}},
        {"GIF Image (*.gif)|*.gif", {"GIF Image (*.gif)"}},
        {"Logs (old)|*.log; *.old ;", {"Logs (old) (*.log *.old)"}},
        {"Everything", {"Everything (*)"}},
        {"|*.x", {"(*.x)"}},
        {"", {}},
        {"A|*.a|", {"A (*.a)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NameFiltersFromFilterText(c.filter), c.nameFilters) << c.filter.toStdString();
}

TEST(FileDialog, PassesAOneBasedFilterIndexAndKeepsTheOneChosen)
{
    ScriptedChooser chooser;
    TKovFileDialog dialog(true);
    dialog.SetChooser(&chooser);
    dialog.SetFilter(cSiteFilter);
    dialog.SetDefaultExt(QStringLiteral("brelm"));

    // The filter has two entries, so 0, 3 and -4 are out of range and go to the chooser as 1. The
    // dialog itself still reports the number that was set.
    const struct {
        int set;
        int passed;
    } indexes[] = {{2, 2}, {1, 1}, {0, 1}, {3, 1}, {-4, 1}};
    for (const auto &index : indexes) {
        dialog.SetFilterIndex(index.set);
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(chooser.fileRequests.back().FilterIndex, index.passed) << index.set;
        EXPECT_EQ(dialog.FilterIndex(), index.set); // a cancelled dialog changes nothing
    }
    EXPECT_EQ(chooser.fileRequests.back().DefaultExt, QStringLiteral("brelm"));
    EXPECT_TRUE(chooser.fileRequests.back().Saving);

    // With an accepted answer the chosen index and name replace the dialog's own, where the
    // cancelled calls above left them alone.
    chooser.files.push_back({QStringLiteral("/sites/north.brt"), 2});
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FilterIndex(), 2);
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/sites/north.brt"));
}

TEST(FileDialog, QtDialogGetsTheChoiceAndGivesBackTheFileAndOneBasedFilter)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    tFileChoice choice;
    choice.Saving = true;
    choice.InitialDir = folder.path();
    choice.FileName = QStringLiteral("north.brt");
    choice.NameFilters = NameFiltersFromFilterText(cSiteFilter);
    choice.FilterIndex = 2;
    choice.DefaultExt = QStringLiteral("brelm");

    QFileDialog dialog;
    // Qt's own widgets are needed here, as the selections and the accept call below may not reach
    // a native dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    PrepareFileDialog(dialog, choice);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), choice.NameFilters);
    // Index 2 counts from 1 and so picks the second filter.
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Templates (*.brt)"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("brelm"));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());

    // Shows the dialog without waiting for it to close, so the test can go on and work it.
    dialog.open();
    dialog.selectNameFilter(QStringLiteral("Brelm Files (*.brelm)"));
    dialog.selectFile(folder.filePath(QStringLiteral("south.brelm")));
    // accept() is protected in QFileDialog, so it is called by its name as a slot.
    QMetaObject::invokeMethod(&dialog, "accept"); // the Save button
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(TakeFileDialogAnswer(dialog, choice));
    EXPECT_EQ(QFileInfo(choice.FileName).fileName(), QStringLiteral("south.brelm"));
    // The choice went in with filter 2, and selecting the first filter in the dialog brings it
    // back as 1.
    EXPECT_EQ(choice.FilterIndex, 1);
}

// A person types a file's whole path into the dialog's name field and clicks Save (or
// Open): the dialog closes with that file, also when the path leads through folders that
// the name field completed on the way, in another folder than the one shown.
TEST(FileDialog, AWholePathTypedIntoTheNameFieldIsTheFileChosen)
{
    using namespace WindowUser;
    // The dialog starts in one folder and the typed paths lie in the other, so a name taken
    // relative to the folder shown would give the wrong file.
    QTemporaryDir shown, other;
    ASSERT_TRUE(shown.isValid() && other.isValid());
    ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("jobs/north")));
    // The file is really created, as an open dialog accepts only a file that exists.
    const QString existing = other.filePath(QStringLiteral("jobs/north/site.brelm"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        bool saving;
        QString typed;
    } cases[] = {{true, other.filePath(QStringLiteral("jobs/north/new.brelm"))},
                 {false, existing},
                 {true, other.filePath(QStringLiteral("jobs/other.brelm"))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TKovFileDialog dialog(c.saving);
        dialog.SetInitialDir(shown.path());
        dialog.SetFilter(cSiteFilter);
        // Set up before Execute(), which returns only after the dialog has closed. An ASSERT in
        // here leaves just this function and not the whole test.
        DialogAnswer answer([&](QWidget *pDialog) {
            // "fileNameEdit" and "buttonBox" are object names inside Qt's own file dialog, so the
            // test relies on that dialog being used and not a native one.
            auto *name = pDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(OnScreen(name));
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClicks(name, c.typed);
            Settle();
            auto *buttons = pDialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            Click(buttons->button(c.saving ? QDialogButtonBox::Save : QDialogButtonBox::Open));
            if (pDialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                // Closes the dialog after the failure is noted, so Execute() can return and the
                // test doesn't hang.
                static_cast<QDialog *>(pDialog)->reject();
            }
        }, "QFileDialog");
        EXPECT_TRUE(dialog.Execute());
        // Makes sure the dialog really appeared and was worked.
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(dialog.FileName(), c.typed);
    }
}

TEST(FileDialog, SaveDialogAddsTheDefaultExtensionToANameWithoutOne)
{
    // "/sites/north" becomes "/sites/north.brelm", and a default given as ".csv" doesn't lead to
    // two dots. A name with an extension keeps it, a dot in a folder name such as "/sites.old"
    // doesn't count as one, and a dialog for opening adds nothing.
    const struct {
        bool saving;
        const char *defaultExt;
        const char *typed;
        const char *kept;
    } cases[] = {
        {true, "brelm", "/sites/north", "/sites/north.brelm"},
        {true, ".csv", "/sites/north", "/sites/north.csv"},
        {true, "brelm", "/sites/north.brt", "/sites/north.brt"},
        {true, "brelm", "/sites.old/north", "/sites.old/north.brelm"},
        {true, "", "/sites/north", "/sites/north"},
        {false, "brelm", "/sites/north", "/sites/north"},
    };
    for (const auto &c : cases) {
        ScriptedChooser chooser;
        chooser.files.push_back({QString::fromLatin1(c.typed)});
        TKovFileDialog dialog(c.saving);
        dialog.SetChooser(&chooser);
        dialog.SetDefaultExt(QString::fromLatin1(c.defaultExt));
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), QString::fromLatin1(c.kept)) << c.typed;
    }
}

// Joins a save dialog with a scripted chooser and a registry, and records what the handlers are
// given. Tests steer the outcomes through saveResults and loadResult.
class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The history lives in the stored settings, so names from an earlier test would otherwise
        // turn up in GetHistory().
        QSettings(TKovRegistry::SettingsOrganisation(), TKovRegistry::SettingsApplication()).clear();
        registry.SetKey(QStringLiteral("Drovik\\Brelm PC Tools"));
        dialog.SetChooser(&chooser);
        dialog.SetKovRegistry(&registry);
        dialog.SetFilter(cSiteFilter);
        dialog.SetDefaultExt(QStringLiteral("brelm"));
        dialog.SetOnSave([this](TObject *pSender, bool &pOK, const QString &pFileName) {
            EXPECT_EQ(pSender, &dialog);
            saved.append(pFileName);
            // With no result left pOK is not touched. It comes in as true, so a handler that says
            // nothing reports success.
            if (!saveResults.empty()) {
                pOK = saveResults.front();
                saveResults.pop_front();
            }
        });
        dialog.SetOnLoad([this](TObject *, bool &pOK, const QString &pFileName) {
            loaded.append(pFileName);
            pOK = loadResult;
        });
        dialog.SetOnHistoryChange([this](TObject *) { ++historyChanges; });
    }

    // The registry and the chooser are declared before the dialog and so are destroyed after it,
    // because the dialog is given pointers to both.
    TKovRegistry registry;
    ScriptedChooser chooser;
    TKovSaveDialog dialog;
    QStringList saved;
    std::deque<bool> saveResults; // True once these run out
    QStringList loaded;
    bool loadResult = true;
    int historyChanges = 0;
};

struct PromptCase {
    const char *name;
    bool dirty;
    std::vector<tNotSavedAnswer> answers;
    // Outcomes of the OnSave calls in order; when they run out, saving succeeds.
    std::vector<bool> saveResults;
    // What SaveIfDirty() returns: true if the document may be left, false if the user wants to
    // stay.
    bool result;
    int prompts;
    // Counts the calls of OnSave, failed ones included.
    int saves;
    // No clears the flag. After Yes it is still set, because the OnSave handler used here doesn't
    // call SetDirty().
    bool dirtyAfter;
};

class SaveDialogPrompt : public SaveDialogTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SaveDialogPrompt, AnswersDecideWhetherTheDocumentMayBeLeft)
{
    const PromptCase &c = GetParam();
    // The document has a name, so a Yes saves at once without asking for a file.
    dialog.SetFullFileName(QStringLiteral("/sites/north.brelm"));
    dialog.SetDirty(c.dirty);
    chooser.answers.assign(c.answers.begin(), c.answers.end());
    saveResults.assign(c.saveResults.begin(), c.saveResults.end());

    EXPECT_EQ(dialog.SaveIfDirty(), c.result);
    EXPECT_EQ(chooser.prompts, c.prompts);
    EXPECT_EQ(saved.size(), c.saves);
    for (const QString &file : saved)
        EXPECT_EQ(file, QStringLiteral("/sites/north.brelm"));
    EXPECT_EQ(dialog.Dirty(), c.dirtyAfter);
}

// In "FailedSaveThenCancel" the one scripted Yes leads to a save that fails, so the prompt comes
// again. The queue is now empty and answers Cancel, which makes two prompts, one save, the result
// false and a document still dirty. nsa_None is no decision and also brings the prompt back.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveDialogPrompt,
    ::testing::Values(PromptCase{"NotDirtyAsksNothing", false, {}, {}, true, 0, 0, false},
                      PromptCase{"Yes", true, {nsa_Yes}, {}, true, 1, 1, true},
                      PromptCase{"No", true, {nsa_No}, {}, true, 1, 0, false},
                      PromptCase{"Cancel", true, {nsa_Cancel}, {}, false, 1, 0, true},
                      PromptCase{"FailedSaveAsksAgain", true, {nsa_Yes, nsa_Yes}, {false, true}, true, 2, 2, true},
                      PromptCase{"FailedSaveThenNo", true, {nsa_Yes, nsa_No}, {false}, true, 2, 1, false},
                      PromptCase{"FailedSaveThenCancel", true, {nsa_Yes}, {false}, false, 2, 1, true},
                      PromptCase{"NoAnswerAsksAgain", true, {nsa_None, nsa_No}, {}, true, 2, 0, false}),
    [](const auto &pInfo) { return std::string(pInfo.param.name); });

TEST_F(SaveDialogTest, YesOnAnUnnamedDocumentAsksForANameAndCancellingThatAsksAgain)
{
    dialog.SetDirty(true);
    chooser.answers = {nsa_Yes, nsa_Yes};
    // The first Yes meets a cancelled file dialog and leads back to the prompt. The second gets
    // "/sites/new", to which the default extension is added before OnSave sees it.
    chooser.files = {{QString()}, {QStringLiteral("/sites/new")}};
    EXPECT_TRUE(dialog.SaveIfDirty());
    EXPECT_EQ(chooser.prompts, 2);
    EXPECT_EQ(saved, QStringList{"/sites/new.brelm"});
    EXPECT_EQ(dialog.FullFileName(), QStringLiteral("/sites/new.brelm"));
}

TEST_F(SaveDialogTest, PromptShowsDefaultsAndTextsApplyAsTheyAreSet)
{
    dialog.SetCancelText(QStringLiteral("Stay"));
    dialog.SetDirty(true);
    // No answer is scripted, so this counts as Cancel; it is called so that the form has been
    // through a prompt before its texts are read.
    dialog.SaveIfDirty();
    TFormFileNotSaved *form = dialog.FormFileNotSaved();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("File Not Saved"));
    EXPECT_EQ(form->LabelNotSavedWarning()->text(), QStringLiteral("The file has not been save. Save Now?"));
    EXPECT_EQ(form->BitBtnYes()->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(form->BitBtnNo()->text(), QStringLiteral("&No"));
    EXPECT_EQ(form->BitBtnCancel()->text(), QStringLiteral("Stay"));

    // The form already exists now, so each new text must reach it directly, and changing one must
    // leave the others as they are.
    dialog.SetCancelText(QStringLiteral("Abbrechen"));
    EXPECT_EQ(form->BitBtnCancel()->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(form->BitBtnYes()->text(), QStringLiteral("&Yes"));
    dialog.SetNotSavedCaption(QStringLiteral("Nicht gespeichert"));
    dialog.SetNotSavedLabel(QStringLiteral("Speichern?"));
    dialog.SetYesText(QStringLiteral("&Ja"));
    dialog.SetNoText(QStringLiteral("&Nein"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Nicht gespeichert"));
    EXPECT_EQ(form->LabelNotSavedWarning()->text(), QStringLiteral("Speichern?"));
    EXPECT_EQ(form->BitBtnYes()->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(form->BitBtnNo()->text(), QStringLiteral("&Nein"));
    // An empty text brings back the default "Cancel" and not the text set before.
    dialog.SetCancelText(QString());
    EXPECT_EQ(form->BitBtnCancel()->text(), QStringLiteral("Cancel"));
}

TEST(FormFileNotSaved, ButtonsAndClosingGiveTheThreeAnswers)
{
    // The buttons are found by their object names, so these must stay as they are in the form.
    // Closing the window without a button gives the same answer as Cancel.
    const struct {
        const char *button;
        tNotSavedAnswer answer;
    } cases[] = {{"BitBtnYes", nsa_Yes}, {"BitBtnNo", nsa_No}, {"BitBtnCancel", nsa_Cancel}, {nullptr, nsa_Cancel}};
    for (const auto &c : cases) {
        TFormFileNotSaved form;
        form.show();
        if (c.button)
            form.findChild<QPushButton *>(QLatin1String(c.button))->click();
        else
            form.reject(); // closing the window
        // The dialog's result code is not the answer itself; AnswerOf() translates it.
        EXPECT_EQ(TFormFileNotSaved::AnswerOf(form.result()), c.answer) << (c.button ? c.button : "close");
    }
}

TEST_F(SaveDialogTest, SaveAsToANewFileMakesTheNextSaveWriteThere)
{
    dialog.SetFullFileName(QStringLiteral("/sites/old.brelm"));
    chooser.files.push_back({QStringLiteral("/work/new.brelm")});
    EXPECT_TRUE(dialog.SaveAs(dialog.FullFileName()));
    // The full name passed to SaveAs() is split: the folder goes into InitialDir and only the bare
    // name is suggested.
    EXPECT_EQ(chooser.fileRequests.back().FileName, QStringLiteral("old.brelm"));
    EXPECT_EQ(chooser.fileRequests.back().InitialDir, QStringLiteral("/sites"));
    // No second file answer is scripted, so this would fail if Save() asked for a name again.
    EXPECT_TRUE(dialog.Save());
    // The brackets around the list are needed, as the macro would otherwise take the comma in the
    // braces as one between its arguments.
    EXPECT_EQ(saved, (QStringList{"/work/new.brelm", "/work/new.brelm"}));
    EXPECT_EQ(registry.History(0), QStringLiteral("/work/new.brelm"));
    EXPECT_EQ(dialog.GetHistory(0), QStringLiteral("/work/new.brelm"));
    // Each successful save reports a change, also the second one, whose name is already at the
    // top.
    EXPECT_EQ(historyChanges, 2);
}

TEST_F(SaveDialogTest, CancelledSaveAsKeepsTheFileNameAndAFailedSaveStaysOutOfTheHistory)
{
    dialog.SetFullFileName(QStringLiteral("/sites/north.brelm"));
    // No file answer is scripted, so the dialog is cancelled. The suggested name must not stick:
    // the document keeps its own.
    EXPECT_FALSE(dialog.SaveAs(QStringLiteral("/sites/template.brt")));
    EXPECT_EQ(chooser.fileRequests.back().FileName, QStringLiteral("template.brt"));
    EXPECT_EQ(dialog.FullFileName(), QStringLiteral("/sites/north.brelm"));
    EXPECT_EQ(dialog.FileName(), QStringLiteral("north.brelm"));

    saveResults = {false};
    // OnSave has been called with the file, but because it reports failure the name isn't listed
    // and OnHistoryChange isn't raised.
    EXPECT_FALSE(dialog.Save());
    EXPECT_EQ(saved, QStringList{"/sites/north.brelm"});
    EXPECT_EQ(dialog.GetHistory(0), QString());
    EXPECT_EQ(historyChanges, 0);

    EXPECT_FALSE(dialog.Save(QString())); // no name: asks, and the user cancels
    // One request comes from SaveAs() and one from the save without a name; the failed save in
    // between had a name and didn't ask.
    EXPECT_EQ(chooser.fileRequests.size(), 2u);
}

TEST_F(SaveDialogTest, LoadOffersToSaveFirstAndReportsTheLoadsOutcome)
{
    dialog.SetFilterIndex(2);
    dialog.SetDirty(true);
    chooser.answers = {nsa_Cancel};
    EXPECT_FALSE(dialog.Load());
    // Cancel at the prompt ends the load before the open dialog is asked for.
    EXPECT_TRUE(chooser.fileRequests.empty());

    // No also clears the dirty flag, so the later loads in this test ask nothing about saving.
    chooser.answers = {nsa_No};
    EXPECT_FALSE(dialog.Load()); // the open dialog is cancelled
    ASSERT_EQ(chooser.fileRequests.size(), 1u);
    // Refers into a vector that the next Load() adds to, which may move its elements, so it must
    // not be used after that call.
    const tFileChoice &asked = chooser.fileRequests.back();
    EXPECT_FALSE(asked.Saving);
    EXPECT_EQ(asked.NameFilters, (QStringList{"Brelm Files (*.brelm)", "Templates (*.brt)"}));
    // The filter, its index and the default extension were set on the save dialog and must reach
    // the open dialog as well.
    EXPECT_EQ(asked.FilterIndex, 2);
    EXPECT_EQ(asked.DefaultExt, QStringLiteral("brelm"));

    chooser.files.push_back({QStringLiteral("/sites/south.brelm")});
    EXPECT_TRUE(dialog.Load());
    EXPECT_EQ(loaded, QStringList{"/sites/south.brelm"});
    EXPECT_EQ(dialog.GetHistory(0), QStringLiteral("/sites/south.brelm"));
    EXPECT_EQ(dialog.FullFileName(), QStringLiteral("/sites/south.brelm"));

    loadResult = false;
    chooser.files.push_back({QStringLiteral("/sites/broken.brelm")});
    EXPECT_FALSE(dialog.Load());
    // A failed load keeps the file out of the history, but the dialog still takes on the chosen
    // name.
    EXPECT_EQ(dialog.GetHistory(0), QStringLiteral("/sites/south.brelm"));
    EXPECT_EQ(dialog.FullFileName(), QStringLiteral("/sites/broken.brelm"));
}

// The reader makes its document new first, which points both dialogs at the new document's
// empty name: the file chosen is still the one read, listed and kept.
TEST_F(SaveDialogTest, ALoadWhoseReaderClearsTheDialogsNamesStillReadsTheChosenFile)
{
    dialog.SetFullFileName(QStringLiteral("/sites/north.brelm"));
    // Replaces the fixture's handler and leaves pOK alone, which counts as success.
    dialog.SetOnLoad([this](TObject *, bool &, const QString &pFileName) {
        dialog.SetFullFileName(QString());
        // Comes after the names are cleared, so it also shows that pFileName doesn't refer to the
        // text that was just emptied.
        loaded.append(pFileName);
    });
    chooser.files.push_back({QStringLiteral("/sites/south.brelm")});
    EXPECT_TRUE(dialog.Load());
    EXPECT_EQ(loaded, QStringList{"/sites/south.brelm"});
    EXPECT_EQ(dialog.GetHistory(0), QStringLiteral("/sites/south.brelm"));
    EXPECT_EQ(dialog.FullFileName(), QStringLiteral("/sites/south.brelm"));
}

TEST_F(SaveDialogTest, FileNameGoesToBothDialogsAndTheFolderOnlyWhenThereIsOne)
{
    dialog.SetFullFileName(QStringLiteral("/sites/east/site.brelm"));
    // This name has no folder, so both dialogs must keep "/sites/east" from the call before while
    // taking the new name.
    dialog.SetFullFileName(QStringLiteral("other.brelm"));
    // A braced list needs a single element type, hence the cast of the save dialog to its base
    // class.
    for (TKovFileDialog *d : {static_cast<TKovFileDialog *>(&dialog), &dialog.OpenDialog()}) {
        EXPECT_EQ(d->FileName(), QStringLiteral("other.brelm"));
        EXPECT_EQ(d->InitialDir(), QStringLiteral("/sites/east"));
    }
    EXPECT_EQ(dialog.FullFileName(), QStringLiteral("other.brelm"));
    dialog.SetFullFileName(QStringLiteral("/root.brelm"));
    // For a file directly under the root the folder is "/", which counts as a folder and replaces
    // the old one.
    EXPECT_EQ(dialog.OpenDialog().InitialDir(), QStringLiteral("/"));
}

TEST_F(SaveDialogTest, WithoutARegistryThereIsNoHistory)
{
    {
        // Destroyed at the end of the inner block while the dialog is still set to it; the dialog
        // must then report no registry instead of keeping the old pointer.
        TKovRegistry shortLived;
        dialog.SetKovRegistry(&shortLived);
        dialog.SetHistory(QStringLiteral("/a.brelm"));
        EXPECT_EQ(dialog.GetHistory(0), QStringLiteral("/a.brelm"));
    }
    EXPECT_EQ(dialog.KovRegistry(), nullptr);
    // Saving works without a registry; it just leaves no entry behind.
    EXPECT_TRUE(dialog.Save(QStringLiteral("/b.brelm")));
    EXPECT_EQ(dialog.GetHistory(0), QString());
    // The one change comes from SetHistory() above, so the save without a registry raised none.
    EXPECT_EQ(historyChanges, 1);
}

} // namespace
