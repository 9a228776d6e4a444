// Documents as files: the commands with and without a save dialog, what a failed write or
// read leaves behind, the undo history around reads, templates, the window caption and the
// menus, and the settings document beside the program.
#include "Lib/Controls/FileNotSaved.h"
#include "Lib/Controls/Registry.h"
#include "Lib/Controls/SaveDialog.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <sys/resource.h>

namespace {

// Answers the file and "File Not Saved" questions from scripts.
class Answers : public TKovDialogChooser {
public:
    std::deque<QString> files; // an empty name cancels; Cancel when they run out
    // Each question takes one answer from the front. A question beyond the script gets Cancel,
    // which ends a loop of failing saves instead of letting it ask forever.
    std::deque<tNotSavedAnswer> prompts;
    // The class only counts up. A test that checks several rounds sets the counters back to 0
    // itself.
    int filesAsked = 0;
    int promptsAsked = 0;

    // An empty name is handed on and reported as a refusal, so both an empty entry in the script
    // and an exhausted script act like a user closing the dialog.
    bool ChooseFile(tFileChoice &pChoice) override
    {
        ++filesAsked;
        // The name is copied before pop_front, which destroys the element that front refers to.
        const QString file = files.empty() ? QString() : files.front();
        if (!files.empty())
            files.pop_front();
        pChoice.FileName = file;
        return !file.isEmpty();
    }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override
    {
        ++promptsAsked;
        // Taken by value for the same reason as the file name: the entry is gone after pop_front.
        const tNotSavedAnswer answer = prompts.empty() ? nsa_Cancel : prompts.front();
        if (!prompts.empty())
            prompts.pop_front();
        return answer;
    }
};

// A document whose program lies in a folder of the test and whose help is only noted.
class tPlacedDocument : public tTestDocument {
public:
    QString Program;
    QStringList HelpOpened;

protected:
    QString ProgramFile() const override { return Program; }
    // Claims success without starting a viewer, so a test can read from HelpOpened which file
    // would have been shown.
    bool OpenHelpFile(const QString &pFileName) override
    {
        HelpOpened << pFileName;
        return true;
    }
};

// A settings document with a single property, placed by Program in the same way as the test
// document.
class tPlacedCfg : public tKovCfgFile {
public:
    tPlacedCfg()
    {
        Setting = NewChild<tKovSimpleProperty>(QStringLiteral("Setting"), this);
    }
    tKovSimpleProperty *Setting;
    QString Program;

protected:
    QString ProgramFile() const override { return Program; }
};

// GoogleTest builds a new fixture for each test, so folder, document, dialog and scripts start
// fresh. Only what is kept outside the fixture, such as the stored settings and the message sink,
// has to be reset by hand.
class Documents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file history of an earlier run of the tests is no part of this one.
        QSettings(TKovRegistry::SettingsOrganisation(), TKovRegistry::SettingsApplication()).clear();
        // The sink collects reported errors in messages, where tests can count them. It holds a
        // pointer to this fixture, so it must not stay installed longer than the fixture lives.
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { messages << pMessage; });
        doc = NewRoot<tPlacedDocument>();
        // The program is placed in the temporary folder, so files looked for beside it, such as
        // help or settings, are those the test put there.
        doc->Program = Path(QStringLiteral("BrelmTools"));
        doc->SetIsDirty(false);
    }
    // An empty function replaces the sink that refers to this fixture, which is destroyed right
    // after.
    void TearDown() override { ExceptionBoundary::SetMessageSink({}); }

    QString Path(const QString &pName) const { return dir.filePath(pName); }
    // A file that cannot be opened gives the same empty result as an empty file, so a comparison
    // is only telling when the expected text is not empty.
    static QByteArray Contents(const QString &pPath)
    {
        QFile file(pPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper; the
    // calling test runs on. The text is complete on disk once the local QFile is destroyed at the
    // end.
    static void Put(const QString &pPath, const QByteArray &pText)
    {
        QFile file(pPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pText);
    }
    // A saved document file holding pName.
    QString SavedFile(const QString &pFile, const QString &pName)
    {
        // A separate document writes the file, so the name, dirty mark and history of doc stay as
        // the test left them.
        auto source = NewRoot<tTestDocument>();
        source->Name->SetValue(pName);
        const QString path = Path(pFile);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a QString.
        EXPECT_TRUE(source->SaveAs(path, false));
        return path;
    }
    // Connects the dialog (answered by the script) and a history kept under pKey.
    void UseDialog(const QString &pKey)
    {
        // Tests pass different keys, so the history of one is not listed in another.
        registry.SetKey(QStringLiteral("Drovik\\Brelm PC Tools\\") + pKey);
        dialog.SetKovRegistry(&registry);
        // With the scripted chooser in place the file and save questions are answered at once
        // instead of waiting for a user.
        dialog.SetChooser(&answers);
        doc->SetSaveDialog(&dialog);
    }
    QStringList HistoryShown() const
    {
        QStringList shown;
        // Goes through the slots in index order and skips hidden ones, so the result is the list
        // as a user would see it, top entry first.
        for (int i = 0; i < tKovFileProperty::cHistoryCount; ++i)
            if (doc->HistoryItem(i)->isVisible())
                shown << doc->HistoryItem(i)->text();
        return shown;
    }

    // Declared first and therefore destroyed last: the folder and its files are removed only after
    // the document and the dialog are gone.
    QTemporaryDir dir;
    QStringList messages;
    tKovPtr<tPlacedDocument> doc;
    TKovRegistry registry;
    TKovSaveDialog dialog;
    Answers answers;
};

TEST_F(Documents, CaptionShowsTheFileNameAndTheDirtyMark)
{
    const struct {
        const char *fileName;
        bool dirty;
        const char *noName; // the translation of "No Name", none when empty
        const char *caption;
    } cases[] = {
        {"/sites/Site1.brelm", true, "", "Base - Site1.brelm *"},
        {"/sites/Site1.brelm", false, "", "Base - Site1.brelm"},
        {"", false, "", "Base - <No Name>"},
        {"", true, "", "Base - <No Name> *"},
        {"", true, "Sans nom", "Base - <Sans nom> *"},
    };
    QWidget window;
    // The title is set before SetEditor because the document builds its captions on it and puts it
    // back when it lets the window go.
    window.setWindowTitle(QStringLiteral("Base"));
    doc->SetEditor(&window);
    for (const auto &c : cases) {
        const QString noName = QString::fromUtf8(c.noName);
        // The handler refers to noName, which lives for one round only. It is replaced in the next
        // round and must be removed after the loop, before anything else asks for a caption.
        doc->SetOnTranslateValue(
            [&](const QString &pText) { return pText == QStringLiteral("No Name") && !noName.isEmpty() ? noName : pText; });
        doc->SetFileName(QString::fromUtf8(c.fileName));
        doc->SetIsDirty(c.dirty);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.caption)) << c.caption;
    }
    doc->SetOnTranslateValue({});

    // An edit deep in the tree marks the caption; a save names the document and clears it.
    doc->SetFileName(QString());
    doc->SetIsDirty(false);
    doc->Inner->Deep->X->SetValue(QStringLiteral("edit"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Base - <No Name> *"));
    ASSERT_TRUE(doc->SaveAs(Path(QStringLiteral("Site2.brelm")), false));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Base - Site2.brelm"));

    doc->SetEditor(nullptr); // letting go gives the window its caption back
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Base"));
}

TEST_F(Documents, SaveWithoutANameSavesNothing)
{
    doc->Name->SetValue(QStringLiteral("unsaved"));
    // There is neither a file name nor a dialog to ask for one. Save then returns false without a
    // message, and both the document and the changed property keep their dirty marks.
    EXPECT_FALSE(doc->Save(false));
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_TRUE(doc->Name->IsDirty());
    EXPECT_TRUE(messages.isEmpty());

    const QString path = Path(QStringLiteral("site.brelm"));
    ASSERT_TRUE(doc->SaveAs(path, false));
    EXPECT_EQ(doc->FileName(), path);
    EXPECT_FALSE(doc->IsDirty());
    doc->Name->SetValue(QStringLiteral("second"));
    // Save needs no name now, because the successful SaveAs made its path the document's own.
    ASSERT_TRUE(doc->Save(false));
    EXPECT_TRUE(Contents(path).contains("Name = second"));
}

TEST_F(Documents, FailedWriteKeepsTheDocumentDirtyAndTheOldFile)
{
    // A plain file where a folder is needed makes the write fail for every user, whereas a
    // write-protected folder would not stop root.
    const QString blocker = Path(QStringLiteral("blocker"));
    Put(blocker, "a file, not a folder");
    const QString existing = SavedFile(QStringLiteral("old.brelm"), QStringLiteral("old"));
    const QByteArray oldText = Contents(existing);
    const struct {
        const char *what;
        QString target;
        // In bytes. 16 is used up almost at once. The 5000 note lines have 29 characters plus
        // their number each, about 164000 in all, so a limit of 100000 is met only after much has
        // been written.
        rlim_t fileSizeLimit; // 0: none; a small limit stands for a full disk
        int noteLines;        // a long document is written while its lines are still made
    } cases[] = {
        {"folder is a file", blocker + QStringLiteral("/site.brelm"), 0, 0},
        {"missing folder", Path(QStringLiteral("missing/site.brelm")), 0, 0},
        {"disk full", existing, 16, 0},
        {"disk full after the first pieces", existing, 100000, 5000},
    };
    for (const auto &c : cases) {
        messages.clear();
        if (c.noteLines > 0) {
            QStringList notes;
            for (int i = 0; i < c.noteLines; ++i)
                notes.append(QStringLiteral("note line %1 of a long document").arg(i));
            doc->Notes->AssignFrom(notes);
        }
        doc->SetFileName(existing);
        // The mark is cleared before the edit, so the dirty marks checked below come from Level
        // and its parents and show that the failed save did not clear them.
        doc->SetIsDirty(false);
        doc->Inner->Level->SetValue(QString::fromUtf8(c.what));

        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error, as it would on a full disk.
        auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fileSizeLimit) {
            rlimit limit = previous;
            // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
            // again, so lowering that would affect the rest of the run.
            limit.rlim_cur = c.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const bool saved = doc->SaveAs(c.target, false);
        // The limit holds for the whole process, so it and the signal handler are put back before
        // any check can write output or leave the test.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);

        EXPECT_FALSE(saved) << c.what;
        EXPECT_TRUE(doc->IsDirty()) << c.what;
        EXPECT_TRUE(doc->Inner->IsDirty()) << c.what;
        EXPECT_TRUE(doc->Inner->Level->IsDirty()) << c.what;
        EXPECT_EQ(doc->FileName(), existing) << c.what; // not renamed to a file it is not in
        // ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(messages.size(), 1) << c.what;
        EXPECT_TRUE(messages.first().contains(c.target)) << messages.first().toStdString();
        // For the disk full cases the target is this very file: its old text must survive even
        // when part of the new one was already written.
        EXPECT_EQ(Contents(existing), oldText) << c.what;
    }
    // The two files are blocker and old.brelm.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary files left
}

// A text that reached the document another way than typing (an import, a paste) and will not
// read back as it is saved is reported when it is saved: each one in the document's error
// list with its object, and one message at once. The file is still written.
TEST_F(Documents, SaveReportsTextsThatWillNotReadBackAsTheyAre)
{
    const QString path = Path(QStringLiteral("Texts.brelm"));
    // Gives the document its file name, so the later Save needs no dialog. With nothing unusual in
    // it no report is expected.
    ASSERT_TRUE(doc->SaveAs(path, false));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // A reader takes "//" in this value as the start of a comment, so only "Hall" comes back.
    doc->Name->SetValue(QStringLiteral("Hall//East"));
    doc->Notes->AssignFrom({QStringLiteral("comment // kept"), QStringLiteral("\u0141\u00f3d\u017a")});
    doc->Inner->Level->SetValue(QStringLiteral("caf\u00e9")); // in the code page: no report
    ASSERT_TRUE(doc->Save(false));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Name: text after \"//\" is lost"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Notes: These characters are saved as \"?\": \u0141\u017a")))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("Inner")));
    // ASSERT guards the GetError calls below, which need both entries. Level adds none.
    ASSERT_EQ(doc->ErrorList()->Count(), 2);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorObject(), doc->Name);
    EXPECT_EQ(doc->ErrorList()->GetError(1)->ErrorObject(), doc->Notes);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->Severity(), es_Warning);

    // What was reported is what a reader then gets.
    auto reread = NewRoot<tPlacedDocument>();
    reread->Program = doc->Program;
    ASSERT_TRUE(reread->Load(path));
    EXPECT_EQ(reread->Name->Value(), QStringLiteral("Hall"));
    EXPECT_EQ(reread->Notes->Text(), QStringLiteral("comment // kept\n?\u00f3d?"));
}

TEST_F(Documents, SaveIfDirtyFollowsTheAnswers)
{
    const QString blocker = Path(QStringLiteral("blocker"));
    Put(blocker, "x");
    const struct {
        const char *what;
        // The answers in the order they are asked for. After a Yes whose save fails the question
        // comes again, so such a script needs a further answer to end it.
        std::vector<tNotSavedAnswer> script;
        bool failingTarget;
        bool result;
        bool dirtyAfter;
        int prompts;
        bool written;
    } cases[] = {
        {"No gives the changes up", {nsa_No}, false, true, false, 1, false},
        {"Yes saves", {nsa_Yes}, false, true, false, 1, true},
        {"Yes with a failing save asks again", {nsa_Yes, nsa_Cancel}, true, false, true, 2, false},
        {"Yes twice failing, then No", {nsa_Yes, nsa_Yes, nsa_No}, true, true, false, 3, false},
        {"Cancel refuses", {nsa_Cancel}, false, false, true, 1, false},
    };
    UseDialog(QStringLiteral("SaveIfDirty"));
    EXPECT_TRUE(doc->SaveIfDirty(false)); // not dirty: nothing is asked
    EXPECT_EQ(answers.promptsAsked, 0);
    for (const auto &c : cases) {
        const QString target = c.failingTarget ? blocker + QStringLiteral("/site.brelm") : Path(QStringLiteral("site.brelm"));
        // Removes what an earlier round saved, so that an existing file afterwards proves a write
        // in this round.
        QFile::remove(target);
        messages.clear();
        answers.promptsAsked = 0;
        answers.prompts.assign(c.script.begin(), c.script.end());
        doc->SetFileName(target);
        // The text differs in each round, so it is a real change and marks the document dirty.
        doc->Name->SetValue(QString::fromUtf8(c.what));

        EXPECT_EQ(doc->SaveIfDirty(false), c.result) << c.what;
        EXPECT_EQ(doc->IsDirty(), c.dirtyAfter) << c.what;
        // The dialog keeps a dirty state of its own, which has to agree with the document's.
        EXPECT_EQ(dialog.Dirty(), c.dirtyAfter) << c.what;
        EXPECT_EQ(answers.promptsAsked, c.prompts) << c.what;
        EXPECT_EQ(QFile::exists(target), c.written) << c.what;
        // Each failed Yes gives one message and the closing No or Cancel gives none: three prompts
        // in the failing case mean two messages.
        EXPECT_EQ(messages.size(), c.failingTarget ? c.prompts - 1 : 0) << c.what;
        // Refused rounds leave the document dirty; the next round starts clean.
        doc->SetIsDirty(false);
    }
}

TEST_F(Documents, CancelledOpenKeepsTheChangesAndTheHistory)
{
    UseDialog(QStringLiteral("CancelledOpen"));
    tUndoRedo undo;
    undo.Attach(doc.get());
    // Made once for both rounds: the second relies on the first having left the change and its
    // undo record alone.
    doc->Name->SetValue(QStringLiteral("work"));
    const struct {
        const char *what;
        std::vector<tNotSavedAnswer> script;
        int filesAsked;
    } cases[] = {
        {"cancelled question", {nsa_Cancel}, 0},
        {"changes given up, then no file chosen", {nsa_No}, 1},
    };
    for (const auto &c : cases) {
        answers.filesAsked = 0;
        answers.prompts.assign(c.script.begin(), c.script.end());
        // An empty name means the user is asked for a file, but only after the question about
        // unsaved changes. Cancel there leaves filesAsked at 0; No leads on to the file question,
        // which the empty script cancels.
        EXPECT_FALSE(doc->Load(QString())) << c.what;
        EXPECT_EQ(answers.filesAsked, c.filesAsked) << c.what;
        EXPECT_EQ(doc->Name->Value(), QStringLiteral("work")) << c.what;
        // Still changed, so that leaving the document asks again.
        EXPECT_TRUE(doc->IsDirty()) << c.what;
        EXPECT_TRUE(dialog.Dirty()) << c.what;
        EXPECT_TRUE(undo.CanUndo()) << c.what;
    }
}

TEST_F(Documents, OpenAndSaveAsFillTheHistoryMenu)
{
    QMenuBar bar;
    UseDialog(QStringLiteral("History"));
    doc->SetMainMenu(&bar);
    EXPECT_TRUE(HistoryShown().isEmpty());
    const QString first = SavedFile(QStringLiteral("First & Co.brelm"), QStringLiteral("first"));
    const QString second = SavedFile(QStringLiteral("Second.brelm"), QStringLiteral("second"));

    ASSERT_TRUE(doc->Load(first));
    // Entries show the name without its folder. "&0" marks the shortcut key, so an ampersand in
    // the file name is doubled to be shown as one.
    EXPECT_EQ(HistoryShown(), QStringList{QStringLiteral("&0: First && Co.brelm")});
    // SaveAs with an empty name takes its target from the dialog, and the saved file enters the
    // history just like an opened one.
    answers.files = {Path(QStringLiteral("Third.brelm"))};
    ASSERT_TRUE(doc->SaveAs(QString(), false));
    ASSERT_TRUE(doc->Load(second));
    // The latest file comes first: First was opened, Third saved, Second opened, so they are
    // listed in the reverse order.
    EXPECT_EQ(HistoryShown(), (QStringList{QStringLiteral("&0: Second.brelm"), QStringLiteral("&1: Third.brelm"),
                                          QStringLiteral("&2: First && Co.brelm")}));

    // A file that fails to read is neither listed nor kept as the document's name.
    const QString broken = Path(QStringLiteral("Broken.brelm"));
    // The text stops before an "End File" line.
    Put(broken, "File Test\r\n  Name = half\r\n");
    EXPECT_FALSE(doc->Load(broken));
    EXPECT_EQ(HistoryShown().size(), 3);
    EXPECT_EQ(doc->FileName(), QString());

    // Choosing an entry opens that file, after offering to save the changed document.
    doc->Name->SetValue(QStringLiteral("changed"));
    answers.prompts = {nsa_No};
    // Item 1 is Third.brelm at this point.
    doc->HistoryItem(1)->trigger();
    EXPECT_EQ(answers.promptsAsked, 1);
    EXPECT_EQ(doc->FileName(), Path(QStringLiteral("Third.brelm")));
    // Third.brelm was saved while the document held the content of the first file, hence this
    // name.
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("first"));
    // An entry that is opened again moves to the top.
    EXPECT_EQ(HistoryShown().first(), QStringLiteral("&0: Third.brelm"));
}

TEST_F(Documents, FailedReadIsNeverSavedOverTheFile)
{
    const QString broken = Path(QStringLiteral("Broken.brelm"));
    // Complete up to "End File", but with a property the document does not have, which makes the
    // read fail after Name was taken.
    const QByteArray brokenText = "File Test\r\n  Name = half\r\n  Unknown = 1\r\nEnd File\r\n";
    Put(broken, brokenText);

    EXPECT_FALSE(doc->Load(broken));
    // What was read before the error stays in the document. Saved under the old name it would
    // replace the file with partial content, which is why FileName must be empty.
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("half"));
    EXPECT_EQ(doc->FileName(), QString());
    EXPECT_FALSE(doc->IsDirty());
    doc->Name->SetValue(QStringLiteral("edited"));
    EXPECT_FALSE(doc->Save(false));

    // With the dialog the next save asks for a name instead of using the broken file.
    UseDialog(QStringLiteral("FailedRead"));
    EXPECT_FALSE(doc->Load(broken));
    doc->Name->SetValue(QStringLiteral("edited"));
    answers.prompts = {nsa_Yes};
    answers.files = {Path(QStringLiteral("Rescued.brelm"))};
    // Yes starts a save, and as the document has no name the save asks for one file.
    EXPECT_TRUE(doc->SaveIfDirty(false));
    EXPECT_EQ(answers.filesAsked, 1);
    EXPECT_EQ(Contents(broken), brokenText);
    EXPECT_TRUE(Contents(Path(QStringLiteral("Rescued.brelm"))).contains("Name = edited"));
}

TEST_F(Documents, OpenNewAndTemplateClearTheUndoHistory)
{
    const QString file = SavedFile(QStringLiteral("plain.brelm"), QStringLiteral("loaded"));
    tUndoRedo undo;
    undo.Attach(doc.get());
    const struct {
        const char *what;
        std::function<void()> command;
    } cases[] = {
        {"open", [&] { doc->Load(file); }},
        {"template", [&] { doc->LoadFromTemplate(file); }},
        {"new", [&] { doc->New(); }},
    };
    for (const auto &c : cases) {
        // Array items made here are freed by the command; no record may point at them.
        doc->Entries->SetMax(2);
        // After SetMax(2) index 2 is a valid item. The change to it leaves an undo record that
        // refers to an object the command will free.
        static_cast<tTestEntry *>(doc->Entries->GetItem(2))->Value->SetValue(QStringLiteral("gone"));
        // Clearing the dirty mark does not touch the undo records, as the next check shows.
        doc->SetIsDirty(false);
        ASSERT_TRUE(undo.CanUndo()) << c.what;
        c.command();
        EXPECT_FALSE(undo.CanUndo()) << c.what;
        EXPECT_FALSE(undo.CanRedo()) << c.what;
        // With nothing to undo the call returns -1 and does not reach for a record.
        EXPECT_EQ(undo.Undo(), -1) << c.what;
        EXPECT_FALSE(doc->IsDirty()) << c.what;
        // The loading state has to end with the command, New included.
        EXPECT_FALSE(doc->LoadingFromFile()) << c.what;
    }
}

TEST_F(Documents, NewStartsFromTheTemplateWhichSaveNeverOverwrites)
{
    const QString templateFile = SavedFile(QStringLiteral("Default.brt"), QStringLiteral("from template"));
    const QByteArray templateText = Contents(templateFile);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Base"));
    doc->SetEditor(&window);
    doc->SetTemplateFile(templateFile);
    // A name from before, which New has to drop; otherwise Save would write the template's content
    // into that file.
    doc->SetFileName(Path(QStringLiteral("current.brelm")));
    UseDialog(QStringLiteral("Template"));

    ASSERT_TRUE(doc->New());
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("from template"));
    EXPECT_EQ(doc->FileName(), QString());
    // The document counts as a template although its file name is empty, so the two are kept
    // apart.
    EXPECT_TRUE(doc->IsTemplate());
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Base - <No Name>"));

    doc->Name->SetValue(QStringLiteral("my site"));
    answers.files = {Path(QStringLiteral("MySite.brelm"))};
    // The missing name makes Save ask for one. The document then takes the chosen file and is no
    // longer a template.
    ASSERT_TRUE(doc->Save(false));
    EXPECT_EQ(answers.filesAsked, 1);
    EXPECT_EQ(doc->FileName(), Path(QStringLiteral("MySite.brelm")));
    EXPECT_FALSE(doc->IsTemplate());
    EXPECT_EQ(Contents(templateFile), templateText);
    // Index 0 is the latest entry. The check looks at the end only, since the file lies in a
    // temporary folder.
    EXPECT_TRUE(registry.History(0).endsWith(QStringLiteral("MySite.brelm")));
    EXPECT_TRUE(registry.History(1).isEmpty()); // the template is never listed

    // A template is saved under the template extension and counts as one by its name.
    doc->SetTemplateExtension(QStringLiteral("brt"));
    answers.files = {Path(QStringLiteral("Other.brt"))};
    ASSERT_TRUE(doc->SaveAsTemplate(Path(QStringLiteral("Other.brelm")), false));
    EXPECT_EQ(doc->FileName(), Path(QStringLiteral("Other.brt")));
    EXPECT_TRUE(doc->IsTemplate());

    // Without a template file New empties the document.
    doc->SetTemplateFile(Path(QStringLiteral("missing.brt")));
    ASSERT_TRUE(doc->New());
    EXPECT_EQ(doc->Name->Value(), QString());
    EXPECT_EQ(doc->FileName(), QString());
    EXPECT_FALSE(doc->IsTemplate());
}

TEST_F(Documents, MenusAreBuiltAroundTheWindowsOwnMenus)
{
    QWidget window;
    QMenuBar bar(&window);
    bar.addMenu(QStringLiteral("View"));
    // The help file is set for the whole application, not per document, so a value from elsewhere
    // would change which help items are shown.
    tKovFileProperty::SetApplicationHelpFile(QString());
    doc->SetMainMenu(&bar);

    QStringList titles;
    for (QAction *action : bar.actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "View", "&Help"}));
    // Finds an action by its exact text, ampersand included, and returns null when there is none,
    // so a changed menu text shows up here.
    auto item = [](QMenu *pMenu, const QString &pText) -> QAction * {
        for (QAction *action : pMenu->actions())
            if (action->text() == pText)
                return action;
        return nullptr;
    };
    ASSERT_TRUE(item(doc->FileMenu(), QStringLiteral("&Save")));
    EXPECT_EQ(item(doc->FileMenu(), QStringLiteral("&Save"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_FALSE(item(doc->FileMenu(), QStringLiteral("Load &Template"))->isVisible());
    doc->SetTemplateIndex(2);
    EXPECT_TRUE(item(doc->FileMenu(), QStringLiteral("Load &Template"))->isVisible());
    EXPECT_FALSE(item(doc->FileMenu(), QStringLiteral("&Print..."))->isVisible());
    int printed = 0;
    // Print is hidden while it has no handler; setting one makes the item usable.
    doc->SetOnPrint([&](TObject *) { ++printed; });
    item(doc->FileMenu(), QStringLiteral("&Print..."))->trigger();
    EXPECT_EQ(printed, 1);

    // Undo and Redo follow the enabled states; their handlers run on a click.
    int undone = 0;
    doc->SetOnUndoClick([&](TObject *) { ++undone; });
    QAction *undoItem = item(doc->EditMenu(), QStringLiteral("&Undo"));
    ASSERT_TRUE(undoItem);
    EXPECT_FALSE(undoItem->isEnabled());
    doc->SetUndoEnabled(true);
    EXPECT_TRUE(undoItem->isEnabled());
    // A disabled QAction ignores trigger, so the count also proves that SetUndoEnabled took
    // effect.
    undoItem->trigger();
    EXPECT_EQ(undone, 1);

    // No help file and no about form: no Help menu; an about form alone shows it.
    EXPECT_FALSE(doc->HelpMenu()->menuAction()->isVisible());
    QDialog about;
    doc->SetAboutForm(&about);
    EXPECT_TRUE(doc->HelpMenu()->menuAction()->isVisible());
    EXPECT_FALSE(item(doc->HelpMenu(), QStringLiteral("&Contents"))->isVisible());

    // A help file beside the program is found when the menus are built, and opened.
    Put(Path(QStringLiteral("BrelmTools.chm")), "help");
    // The help file was written after the first build, so the menus are built again to find it.
    // Its name is the program's with the extension chm.
    doc->SetMainMenu(&bar);
    EXPECT_EQ(bar.actions().size(), 4); // rebuilt, not added twice
    QAction *contents = item(doc->HelpMenu(), QStringLiteral("&Contents"));
    ASSERT_TRUE(contents->isVisible());
    contents->trigger();
    EXPECT_EQ(doc->HelpOpened, QStringList{Path(QStringLiteral("BrelmTools.chm"))});
    // Cleared again because the setting outlives this test's document.
    tKovFileProperty::SetApplicationHelpFile(QString());

    try {
        doc->SetMainMenu(nullptr);
        // Reached only when SetMainMenu accepts the null pointer without raising an error.
        FAIL() << "a document needs a menu bar for its menus";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create File menu - Main Menu not defined"));
    }
}

TEST_F(Documents, TheAboutItemShowsTheFormThroughTheModalHook)
{
    QWidget window;
    QMenuBar bar(&window);
    doc->SetMainMenu(&bar);
    QDialog about;
    doc->SetAboutForm(&about);
    QAction *item = nullptr;
    for (QAction *action : doc->HelpMenu()->actions())
        if (action->text() == QStringLiteral("&About..."))
            item = action;
    ASSERT_TRUE(item);
    const TestSupport::TModalCloser closer;
    QList<QDialog *> shown;
    // The hook takes the place of the dialog's modal loop, which would otherwise wait for a user.
    // It notes the dialog and answers as if it had been accepted, and is removed at the end of the
    // scope.
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        shown.append(pDialog);
        return int(QDialog::Accepted);
    });
    item->trigger();
    EXPECT_EQ(shown, QList<QDialog *>{&about});
}

TEST_F(Documents, ClosingTheWindowAsksTheWindowThenTheSaveQuestion)
{
    UseDialog(QStringLiteral("Close"));
    QWidget window;
    bool windowAgrees = false;
    // The callback reads windowAgrees by reference, so changing the variable later changes the
    // window's answer without setting the editor again.
    doc->SetEditor(&window, [&](bool &pCanClose) { pCanClose = windowAgrees; });
    window.show();
    doc->Name->SetValue(QStringLiteral("changed"));

    EXPECT_FALSE(window.close());
    EXPECT_EQ(answers.promptsAsked, 0); // the window refused first

    windowAgrees = true;
    answers.prompts = {nsa_Cancel};
    // The window now agrees, so the save question is reached, and its Cancel keeps the window
    // open.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(answers.promptsAsked, 1);

    answers.prompts = {nsa_No};
    // No gives the changes up, so nothing holds the window back any longer.
    EXPECT_TRUE(window.close());
}

TEST_F(Documents, SettingsDocumentLivesBesideTheProgram)
{
    auto cfg = NewRoot<tPlacedCfg>();
    cfg->Program = Path(QStringLiteral("BrelmTools"));
    const QString cfgFile = Path(QStringLiteral("BrelmTools.cfg"));
    EXPECT_EQ(cfg->PropertyName(), QStringLiteral("Cfg"));

    // Missing: nothing is read, the default name is taken, the content stays.
    cfg->Setting->SetValue(QStringLiteral("default"));
    // An empty name does not lead to a file question here: the document takes the program's path
    // with the extension cfg.
    EXPECT_TRUE(cfg->Load(QString()));
    EXPECT_EQ(cfg->FileName(), cfgFile);
    EXPECT_EQ(cfg->Setting->Value(), QStringLiteral("default"));
    // Setting the value had marked the document dirty; Load clears the mark even though it found
    // no file.
    EXPECT_FALSE(cfg->IsDirty());

    cfg->Setting->SetValue(QStringLiteral("stored"));
    // No dialog is attached, so the changed settings are saved without a question.
    EXPECT_TRUE(cfg->SaveIfDirty(false));
    auto again = NewRoot<tPlacedCfg>();
    again->Program = cfg->Program;
    EXPECT_TRUE(again->Load(QString()));
    EXPECT_EQ(again->Setting->Value(), QStringLiteral("stored"));
    EXPECT_FALSE(again->IsDirty());

    // A program folder that cannot be written: the save at exit is reported, not raised.
    Put(Path(QStringLiteral("ro")), "a file, not a folder");
    auto installed = NewRoot<tPlacedCfg>();
    // "ro" is a plain file, so the settings file below it can neither be read nor created.
    installed->Program = Path(QStringLiteral("ro/BrelmTools"));
    EXPECT_TRUE(installed->Load(QString()));
    installed->Setting->SetValue(QStringLiteral("changed"));
    // The result is true although the write failed, so a caller that is about to exit is not held
    // up.
    EXPECT_NO_THROW(EXPECT_TRUE(installed->SaveIfDirty(false)));
    // Counts the messages of the whole test, so it also shows that loading the missing settings
    // files reported nothing.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(installed->IsDirty());
}

} // namespace
