// The log-in keypad and the file transfer dialog.
#include "Transfer/FormLogIn.h"
#include "Transfer/FormTransferDialogs.h"
#include "Lib/Controls/FileDialog.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The hook plays the user inside Execute: it presses the keypad and returns the dialog's own
// result, so the accepted outcome comes from the Return key and not from a value the test forces.
TEST(LogInKeypad, KeepsFourDigitsFromTheKeypadAndTheKeyboard)
{
    TFormLogIn keypad;
    QList<bool> marks;
    ModalExec::TScopedHook hook([&](QDialog *) {
        for (int digit : {1, 9, 8})
            keypad.DigitButton(digit)->click();
        QTest::keyClick(&keypad, Qt::Key_2);
        QTest::keyClick(&keypad, Qt::Key_5); // a fifth digit is refused
        // The marks are read while the four digits are still in, because TakePassword below
        // empties the places.
        for (int place = 0; place < TFormLogIn::cCodeLength; ++place)
            marks.append(keypad.PlaceEntered(place));
        QTest::keyClick(&keypad, Qt::Key_Return);
        return keypad.result();
    });
    EXPECT_TRUE(keypad.Execute(false));
    // isVisibleTo asks whether the label would show with its parent shown, so the answer does not
    // depend on the keypad being on screen.
    EXPECT_FALSE(keypad.LabelWrongPIN()->isVisibleTo(&keypad));
    EXPECT_EQ(marks, (QList<bool>{true, true, true, true}));
    // Clicks give 1, 9, 8 and the key gives 2; the refused 5 replaces nothing.
    EXPECT_EQ(keypad.TakePassword(), QStringLiteral("1982"));
    EXPECT_EQ(keypad.Password(), QString()) << "the code is handed over once";
    EXPECT_FALSE(keypad.PlaceEntered(0));
}

TEST(LogInKeypad, ErasesAndCancels)
{
    TFormLogIn keypad;
    QString afterBackspace, afterErase;
    ModalExec::TScopedHook hook([&](QDialog *) {
        QTest::keyClicks(&keypad, QStringLiteral("473"));
        // "473" loses its last digit and leaves "47".
        QTest::keyClick(&keypad, Qt::Key_Backspace);
        afterBackspace = keypad.Password();
        keypad.ButtonEraseOne()->click();
        // This digit makes the code non-empty again, so the empty text read after Ctrl+C shows
        // that the shortcut cleared it.
        keypad.DigitButton(0)->click();
        QTest::keyClick(&keypad, Qt::Key_C, Qt::ControlModifier);
        afterErase = keypad.Password();
        // A digit is in when Escape comes, so cancelling is checked with a partly entered code.
        keypad.DigitButton(6)->click();
        QTest::keyClick(&keypad, Qt::Key_Escape);
        return keypad.result();
    });
    EXPECT_FALSE(keypad.Execute(true));
    EXPECT_TRUE(keypad.LabelWrongPIN()->isVisibleTo(&keypad));
    EXPECT_EQ(afterBackspace, QStringLiteral("47"));
    EXPECT_EQ(afterErase, QString());
}

// The panel name choices for a path on the PC.
struct PathCase {
    const char *path;
    // In the order offered; the first is the name used when nothing else is chosen.
    QStringList choices;
};

class PanelFileNames : public ::testing::TestWithParam<PathCase> {};

TEST_P(PanelFileNames, OfferTheFileNameAndItsFolder)
{
    TFormFileTransfer dialog;
    dialog.SetInitialFile(QLatin1String(GetParam().path));
    EXPECT_EQ(dialog.RadioGroupFileNameOnPanel()->Items(), GetParam().choices);
    // For the empty path, value(0) yields a null string instead of reading past the list, and that
    // compares equal to an empty name.
    EXPECT_EQ(dialog.PanelFileName(), GetParam().choices.value(0));
}

// Only the nearest folder is offered, joined with a backslash even for a path with slashes; a bare
// name or a file in the drive's root has no folder choice.
INSTANTIATE_TEST_SUITE_P(Paths, PanelFileNames,
                         ::testing::Values(PathCase{"C:\\Data\\Logo.gif", {"Logo.gif", "Data\\Logo.gif"}},
                                           PathCase{"/home/site/Data/Logo.gif", {"Logo.gif", "Data\\Logo.gif"}},
                                           PathCase{"Logo.gif", {"Logo.gif"}}, PathCase{"C:\\Logo.gif", {"Logo.gif"}},
                                           PathCase{"", {}}));

TEST(FileTransferDialog, TheChoiceStaysWhileTypingAndTheTypedFileIsSent)
{
    TFormFileTransfer dialog;
    dialog.SetInitialFile(QStringLiteral("C:\\Data\\Logo.gif"));
    ModalExec::TScopedHook hook([&](QDialog *) {
        // The second choice is made before the path changes, so "Data\Map.gif" proves that the new
        // names kept the selected position.
        dialog.RadioGroupFileNameOnPanel()->SetItemIndex(1);
        dialog.EditFileNameOnPC()->setText(QStringLiteral("C:\\Data\\Map.gif"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(dialog.Execute(QStringLiteral("Send File to Panel")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Send File to Panel"));
    EXPECT_EQ(dialog.PanelFileName(), QStringLiteral("Data\\Map.gif"));
    EXPECT_EQ(dialog.PCFileName(), QStringLiteral("C:\\Data\\Map.gif"));
}

TEST(FileTransferDialog, BrowseStartsInTheFilesFolderAndTakesTheChoice)
{
    // Declared before the dialog, so the chooser outlives the dialog that is given its address.
    class tChooser : public TKovDialogChooser {
    public:
        bool ChooseFile(tFileChoice &pChoice) override
        {
            // The request is copied before the file name is overwritten, which keeps the starting
            // folder and name for the checks.
            asked = pChoice;
            pChoice.FileName = QStringLiteral("/srv/maps/Floor.gif");
            return true;
        }
        tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_Cancel; }
        tFileChoice asked;
    } chooser;
    TFormFileTransfer dialog;
    dialog.FileDialog().SetChooser(&chooser);
    dialog.SetInitialFile(QStringLiteral("/srv/logos/Logo.gif"));
    dialog.Browse();
    EXPECT_EQ(chooser.asked.InitialDir, QStringLiteral("/srv/logos"));
    EXPECT_EQ(chooser.asked.FileName, QStringLiteral("Logo.gif"));
    EXPECT_EQ(dialog.InitialFile(), QStringLiteral("/srv/maps/Floor.gif"));
    EXPECT_EQ(dialog.RadioGroupFileNameOnPanel()->Items(), (QStringList{"Floor.gif", "maps\\Floor.gif"}));
}

} // namespace
