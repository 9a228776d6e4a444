#pragma once
// What the transfer tests share: the fixture site with the shipped definitions, a transfer
// window of the test's own, and a driver that answers the modal dialogs of a transfer the way
// an engineer would. The driver gives the log-in keypad its codes in turn, answers the
// remote log-in notice, and runs the transfer window's own timers until the window closes
// or its transfer has ended (a window left open after a failure is left with "Done (Exit)").
#include "Comms/SimulatedConnection.h"
#include "Comms/SimulatedPanel.h"
#include "Transfer/FormASCIITransfer.h"
#include "Transfer/FormLogIn.h"
#include "Transfer/FormTransferDialogs.h"
#include "Lib/Property/ExpertModes.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmNode.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <functional>

class tTransferDriver {
public:
    explicit tTransferDriver(TFormASCIITransfer &pForm)
        : fForm(pForm), fHook([this](QDialog *pDialog) { return Answer(pDialog); })
    {
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { Messages.append(pMessage); });
    }
    ~tTransferDriver() { ExceptionBoundary::SetMessageSink(nullptr); }
    tTransferDriver(const tTransferDriver &) = delete;
    tTransferDriver &operator=(const tTransferDriver &) = delete;

    // The codes typed into the keypad, one per log-in; a null entry (or none left) cancels.
    QStringList Codes{QStringLiteral("1234")};
    // Whether the remote log-in notice is continued.
    bool ContinueAfterNotice = true;
    // Called once the window shows (the expert layout's start button is pressed here).
    std::function<void()> OnShown;
    // Called while the window runs.
    std::function<void()> WhileRunning;
    // Answers the dialogs of the caller (none is expected when empty).
    std::function<int(QDialog *)> OtherDialog;

    // What happened.
    QList<bool> LogInRetryShown; // per log-in: "Wrong PIN. Please Retry" was shown
    int Notices = 0;
    bool WindowShown = false;
    bool LeftWithDone = false;
    bool Hung = false;
    QStringList Messages; // the messages the exception boundary showed

private:
    int Answer(QDialog *pDialog)
    {
        if (auto *login = qobject_cast<TFormLogIn *>(pDialog)) {
            LogInRetryShown.append(login->LabelWrongPIN()->isVisibleTo(login));
            if (Codes.isEmpty() || Codes.first().isNull())
                return QDialog::Rejected;
            for (const QChar digit : Codes.takeFirst())
                login->AddDigit(digit.digitValue());
            return QDialog::Accepted;
        }
        if (qobject_cast<TFormRemoteLoginNotSupported *>(pDialog)) {
            ++Notices;
            return ContinueAfterNotice ? QDialog::Accepted : QDialog::Rejected;
        }
        if (pDialog == &fForm)
            return RunWindow();
        if (OtherDialog)
            return OtherDialog(pDialog);
        ADD_FAILURE() << "an unexpected dialog: " << pDialog->objectName().toStdString();
        return QDialog::Rejected;
    }

    int RunWindow()
    {
        WindowShown = true;
        fForm.show();
        if (OnShown)
            OnShown();
        // The window's own timers drive the transfer; the loop wakes for each of them (a
        // sleep between passes would slow every record down to the sleep). The bound only
        // keeps a broken engine from holding up the run.
        const auto ended = [this] {
            if (WhileRunning)
                WhileRunning();
            return !fForm.isVisible() || !fForm.Running();
        };
        QEventLoop loop;
        QTimer check;
        check.setInterval(1);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (ended())
                loop.quit();
        });
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, [&] {
            Hung = true;
            loop.quit();
        });
        Hung = false;
        if (!ended()) {
            check.start();
            bound.start(60000);
            loop.exec();
        }
        EXPECT_FALSE(Hung) << "the transfer did not end";
        if (fForm.isVisible()) {
            LeftWithDone = true;
            fForm.ButtonDone()->click();
        }
        return fForm.result();
    }

    TFormASCIITransfer &fForm;
    ModalExec::TScopedHook fHook;
};

// Consecutive copies of a record are one record sent again, not new data.
inline QStringList WithoutRepeats(const QStringList &pRecords)
{
    QStringList records;
    for (const QString &record : pRecords)
        if (records.isEmpty() || records.last() != record)
            records.append(record);
    return records;
}

// The records the panel was sent that came whole.
inline QStringList GoodRecords(const tSimulatedPanel &pPanel)
{
    QStringList records;
    for (const tSimulatedPanel::tReceived &frame : pPanel.Received())
        if (frame.fChecksumGood)
            records.append(frame.fRecord);
    return records;
}

// The lines a panel keeps of what it was sent: the configuration that arrived whole, without
// the log-in and closing records.
inline QStringList StoredLines(const tSimulatedPanel &pPanel)
{
    QStringList lines;
    for (const QString &record : WithoutRepeats(GoodRecords(pPanel))) {
        const QString id = record.section(u',', 0, 0);
        if (id != QLatin1String("200") && id != QLatin1String("9998") && id != QLatin1String("9999"))
            lines.append(record);
    }
    return lines;
}

// The record sets a simulated panel holds, each as the answer to its request: what the site's
// writers give for a node's sets, the logo and the site's text files among them.
class tHeldSets {
public:
    void Hold(tSimulatedPanel &pPanel, tBrelmNode *pNode)
    {
        tErrorList errors;
        QStringList lines;
        for (const tSendSet &retrieved : TFormASCIITransfer::NodeRetrieveSets())
            for (const tSendSet &sent : TFormASCIITransfer::NodeSendSets()) {
                if (sent.Kind != retrieved.Kind || sent.Record != retrieved.Record ||
                    (sent.Kind == ssk_TextFile && sent.TextFile != retrieved.TextFile))
                    continue;
                // A set the node has nothing of is sent empty.
                if (!TFormASCIITransfer::ExportSendSet(sent, pNode, lines, &errors) || lines.isEmpty())
                    lines = QStringList{QStringLiteral("%1,BEGIN,%2").arg(int(sent.Record)).arg(pNode->AddressText()),
                                        QStringLiteral("%1,END,%2").arg(int(sent.Record)).arg(pNode->AddressText())};
                const QString request = TFormASCIITransfer::RetrieveRequest(retrieved, pNode);
                fAnswers.insert(request, lines);
                pPanel.StoreAnswer(request, lines);
            }
        EXPECT_EQ(errors.Count(), 0);
    }

    // What a retrieve accepts from the panel: the answer to each request it was sent, once
    // (a request sent again at once is the same request).
    QStringList Expected(const tSimulatedPanel &pPanel) const
    {
        QStringList lines;
        for (const QString &request : Requests(pPanel))
            lines += fAnswers.value(request);
        return lines;
    }
    static QStringList Requests(const tSimulatedPanel &pPanel)
    {
        QStringList requests;
        for (const QString &record : GoodRecords(pPanel))
            if (record.section(u',', 1, 1) == QLatin1String("REQUEST"))
                requests.append(record);
        return WithoutRepeats(requests);
    }

private:
    QMap<QString, QStringList> fAnswers;
};

// A test with the fixture site and a transfer window of its own.
class TransferTest : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        SetExpertModes(0);
        Cfg()->TransferTimeout()->SetValueAsInt(tSkelt4PgmCfg::cDefaultTransferTimeout);
        Cfg()->TranferReadTimeout()->SetValueAsInt(tSkelt4PgmCfg::cDefaultTransferTimeout);
        form = std::make_unique<TFormASCIITransfer>();
        LoadFixture();
        FixClock(site.get());
    }

    // Sets that carry the time of sending carry this one.
    static void FixClock(tBrelmFile *pSite)
    {
        pSite->SetClock([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)); });
    }
    void TearDown() override
    {
        form.reset();
        SetExpertModes(0);
    }

    tBrelmNode *Node(int pAddress) const { return Nodes()->NodeWithID(pAddress); }

    // The lines the site's writers give for a node's sets in the send order (what a panel
    // of pVersion must receive between the log-in and the closing record).
    static QStringList ExpectedSets(tBrelmNode *pNode, const QString &pVersion)
    {
        QStringList expected;
        QStringList lines;
        tErrorList errors;
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
            if (set.Kind == ssk_Logo && (pVersion.isEmpty() || pNode->BrelmFile()->LogoData()->Lines().isEmpty()))
                continue;
            if (set.Kind == ssk_TextFile && pVersion < QLatin1String("9A28"))
                continue;
            if (TFormASCIITransfer::ExportSendSet(set, pNode, lines, &errors))
                expected += lines;
        }
        EXPECT_EQ(errors.Count(), 0);
        return expected;
    }

    static QStringList ExpectedSend(tBrelmNode *pNode, const QString &pVersion,
                                    const QString &pCode = QStringLiteral("1234"))
    {
        return QStringList{TFormASCIITransfer::WhoAreYouRecord(pCode)} + ExpectedSets(pNode, pVersion) +
               QStringList{QStringLiteral("9998,BEGIN,%1").arg(pNode->ID())};
    }

    static QStringList Texts(const tErrorList &pErrors) { return ErrorTexts(&pErrors); }

    // Reads pLines into an empty site: reading finds nothing wrong (it may point things out)
    // and each of pNodes comes back with the same sets.
    static void ExpectReadBackEqual(const QStringList &pLines, const QList<tBrelmNode *> &pNodes)
    {
        tUndoRedo undo2;
        auto empty = NewBrelmFile(&undo2);
        FixClock(empty.get());
        tErrorList errors;
        ASSERT_TRUE(empty->ImportRecordSets(pLines, &errors, nullptr));
        EXPECT_EQ(errors.HintCount(), errors.Count()) << Texts(errors).join(u'\n').toStdString();
        for (tBrelmNode *node : pNodes) {
            tBrelmNode *read = empty->NodeList()->NodeWithID(node->ID());
            ASSERT_NE(read, nullptr) << node->ID();
            EXPECT_EQ(ExpectedSets(read, QStringLiteral("9A28")), ExpectedSets(node, QStringLiteral("9A28")));
        }
    }
    QList<tBrelmNode *> AllNodes() const
    {
        QList<tBrelmNode *> nodes;
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            nodes.append(Nodes()->GetNode(i));
        return nodes;
    }

    std::unique_ptr<TFormASCIITransfer> form;
    tErrorList errors;
};

// A transfer test with the simulated panel in the same process, on a connection paced like a
// line; the panel is node 3 (its code "1234") with version 9A28.
class PanelTransferTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        connection.fPaced = true;
        form->ASCIIExtraInfo().AttachConnection(&connection);
        panel.SetAccessCode(QStringLiteral("1234"));
        panel.SetIdentity(3, QStringLiteral("9A28"), QString());
    }

    // The send history as the transport keeps it: the access code masked.
    QStringList History() const { return form->ASCIIExtraInfo().SendHistory().Lines(); }
    static QStringList Masked(QStringList pRecords)
    {
        for (QString &record : pRecords)
            record = tASCIIExtraInfo::HistoryText(record);
        return pRecords;
    }

    tSimulatedPanel panel;
    tSimulatedConnection connection{&panel};
};
