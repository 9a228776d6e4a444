#pragma once
// The main window tests' ground: a copy of the shipped definition document with its icons
// and of the fixture site in a folder of the test's own, and the real window started on
// them with its file dialogs and message boxes answered.
#include "App/Main/FormMain.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/ExpertModes.h"
#include "Platform/RadioGroup.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmNodeList.h"
#include "common/TestSupport.h"
#include "common/WindowUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace MainWindowFixture {

inline QByteArray Bytes(const QString &pFileName)
{
    QFile file(pFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every file dialog with the next file of its list (Cancel when none is left).
class tFileAnswers : public TKovDialogChooser {
public:
    QStringList files;
    bool ChooseFile(tFileChoice &pChoice) override
    {
        if (files.isEmpty())
            return false;
        pChoice.FileName = files.takeFirst();
        return true;
    }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_No; }
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetExpertModes(0);
        // A copy of the shipped definitions with their icons: the window may write it.
        const QString source = QStringLiteral(BRELM_DEFINITION_DOCUMENT);
        definitions = folder.filePath(QStringLiteral("BrelmTools.cfg"));
        ASSERT_TRUE(QFile::copy(source, definitions));
        QDir().mkpath(folder.filePath(QStringLiteral("Images")));
        const QDir images(QFileInfo(source).absoluteDir().filePath(QStringLiteral("Images")));
        for (const QString &icon : images.entryList(QDir::Files))
            QFile::copy(images.filePath(icon), folder.filePath(QStringLiteral("Images/") + icon));
        site = folder.filePath(QStringLiteral("FixtureSite.brelm"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRELM_TEST_FIXTURES "/FixtureSite.brelm"), site));
        QFile::setPermissions(site, QFile::ReadOwner | QFile::WriteOwner);
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { messages.append(pMessage); });
    }
    void TearDown() override
    {
        window.reset();
        ExceptionBoundary::SetMessageSink({});
        SetExpertModes(0);
    }

    // Starts the window as the program does; every message box it opens is recorded and
    // answered with its default.
    // pBeforeShow runs on the made window before it is first shown.
    void Start(const QString &pSiteFile = QString(), const std::function<void()> &pBeforeShow = {})
    {
        window = std::make_unique<TFormMain>(tMainWindowStart{definitions, pSiteFile});
        if (pBeforeShow)
            pBeforeShow();
        window->SaveDialog()->SetChooser(&answers);
        window->OpenRecordsDialog().SetChooser(&answers);
        window->SaveRecordsDialog().SetChooser(&answers);
        ModalExec::TScopedHook hook([this](QDialog *pDialog) {
            if (auto *box = qobject_cast<QMessageBox *>(pDialog)) {
                messages.append(box->text());
                return int(QMessageBox::Abort);
            }
            return int(QDialog::Rejected);
        });
        window->show();
        QCoreApplication::processEvents();
    }

    // Saves the site as a new file, starts the window again on it and returns the lines
    // that were written.
    QStringList SaveAndReopen()
    {
        const QString saved = folder.filePath(QStringLiteral("Saved.brelm"));
        answers.files = {saved};
        EXPECT_TRUE(window->KovFile()->SaveAs(saved, false));
        const QStringList written = window->KovFile()->WriteToLines();
        window.reset();
        Start(saved);
        EXPECT_EQ(window->KovFile()->FileName(), saved);
        return written;
    }

    // "Tools > Import..." offered: the Advanced edit mode on the Configuration page, which
    // comes with its short cut (unless the page is shown already).
    void ShowImport()
    {
        if (!window->PageControlMain()->isTabVisible(TFormMain::mpConfiguration))
            QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Configuration")));
        ASSERT_TRUE(WindowUser::Click(window->RadioGroupEditMode()->Button(1)));
        ASSERT_TRUE(window->ActionImport()->isVisible());
    }
    // "Tools > Import..." of a record file.
    void Import(const QString &pFile)
    {
        answers.files = {pFile};
        WindowUser::ClickMenu(window.get(), QStringLiteral("Tools"), QStringLiteral("Import..."));
        WindowUser::Settle();
        EXPECT_TRUE(answers.files.isEmpty()) << "the file was asked for";
    }

    tBrelmFile *Site() const { return window->KovFile(); }
    tBrelmNodeList *Nodes() const { return Site()->NodeList(); }

    QTemporaryDir folder;
    QString definitions;
    QString site;
    tFileAnswers answers;
    QStringList messages;
    TestSupport::TModalCloser closer;
    std::unique_ptr<TFormMain> window;
};

} // namespace MainWindowFixture

using MainWindowFixture::MainWindow;
