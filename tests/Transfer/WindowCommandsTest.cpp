// The expert layout's own commands: set files loaded, shown, saved and cleared, and the
// debug tab's record parse.
#include "Transfer/TransferDriver.h"
#include "Lib/Controls/FileDialog.h"
#include "Lib/Property/TextFile.h"
#include "Platform/RadioGroup.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// Answers every file dialog with the next of its names.
class tNamedFiles : public TKovDialogChooser {
public:
    bool ChooseFile(tFileChoice &pChoice) override
    {
        // With no names left the dialog counts as cancelled and the choice stays untouched. Each
        // name is taken off the list, so it serves one dialog only.
        if (Names.isEmpty())
            return false;
        pChoice.FileName = Names.takeFirst();
        return true;
    }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_Cancel; }
    QStringList Names;
};

TEST(TransferWindow, SetFilesAreLoadedShownSavedAndCleared)
{
    QTemporaryDir folder;
    const QString loaded = folder.filePath(QStringLiteral("Site(3)Names.csv"));
    const QString saved = folder.filePath(QStringLiteral("Copy.csv"));
    ASSERT_TRUE(TextFile::WriteLines(loaded, {"2,BEGIN,3", "2,END,3"}));
    TFormASCIITransfer form;
    tNamedFiles files;
    // Both dialogs draw on this one list, so its order must be that of the commands: LoadASCII
    // takes the first name, SaveASCII the second.
    files.Names = {loaded, saved};
    form.OpenDialog().SetChooser(&files);
    form.SaveDialog().SetChooser(&files);

    form.LoadASCII();
    // The entry is the file's name without its folder.
    EXPECT_EQ(form.RadioGroupASCIIFiles()->Items(), QStringList{"Site(3)Names.csv"});
    ASSERT_EQ(form.CheckListBoxToSend()->count(), 1);
    EXPECT_EQ(form.CheckListBoxToSend()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form.MemoData()->toPlainText(), QStringLiteral("2,BEGIN,3\n2,END,3"));

    form.SaveASCII();
    QStringList copy;
    ASSERT_TRUE(TextFile::ReadLines(saved, copy));
    // The inner parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(copy, (QStringList{"2,BEGIN,3", "2,END,3"}));

    form.ClearList();
    EXPECT_EQ(form.ASCIISend().Count(), 0);
    // The test never shows the form, so isVisible would be false in any case; isHidden asks for
    // the control's own state.
    EXPECT_TRUE(form.RadioGroupASCIIFiles()->isHidden());
    EXPECT_EQ(form.MemoData()->toPlainText(), QString());
}

TEST(TransferWindow, TheDebugTabParsesARecordAsReceived)
{
    TFormASCIITransfer form;
    form.EditDebug()->setText(QStringLiteral("80,ACK,4660"));
    form.DebugTest();
    // The radio group's items must stay in the order of the result enumeration, as the index is
    // compared with the enumerator's value.
    EXPECT_EQ(form.RadioGroupDebugResult()->ItemIndex(), int(rrt_ACK));
    // The memo shows one field to a line, so three fields give three lines, and the third field
    // also appears in EditCS.
    EXPECT_EQ(form.MemoDebug()->toPlainText(), QStringLiteral("80\nACK\n4660"));
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("EditCS"))->text(), QStringLiteral("4660"));

    // Parsed on the same form, so the ACK result has to be replaced and not merely left standing.
    form.EditDebug()->setText(QStringLiteral("200,IAM,3,9A28,1"));
    form.DebugTest();
    EXPECT_EQ(form.RadioGroupDebugResult()->ItemIndex(), 9) << "\"Something Else!\"";
}

} // namespace
