// A node's record files, as Send All Data in the expert layout writes them beside the site
// document, read into a new site one file at a time as Tools > Import reads them. Whatever
// the order, a file that cannot be read yet is refused whole and says which of the node's
// files to read first, and it is read once that one is in; the site then holds the sets that
// the files read in the send order give: each set of the node as its panel was sent it, but
// the tree and the compiled causes, which name objects of other panels as well.
#include "Transfer/TransferDriver.h"
#include "Lib/Property/TextFile.h"
#include "common/SentSets.h"

#include <QRegularExpression>

#include <random>

namespace {

// One of a node's files: the name of its set and the lines the file holds.
struct tNodeFile {
    QString Set;
    QStringList Lines;
};

// The order in which a row reads a node's files: the sets of First, then the others in the
// order of Base.
enum tBaseOrder { bo_Send, bo_FileDialog, bo_Reverse, bo_Shuffled };

struct tOrder {
    const char *Name;
    tBaseOrder Base;
    unsigned Seed = 0; // bo_Shuffled
    QStringList First = {};
    // What the first reading of a file of node 1 (the set's name) tells among its entries.
    QList<std::pair<QString, QString>> Says = {};
};

class NodeFilesOneAtATime : public TransferTest {
protected:
    // The files that Send All Data writes for pNode in the expert layout (the log-in record
    // stays in memory, the closing record is no set), read back as Tools > Import reads them.
    QList<tNodeFile> WrittenFiles(tBrelmNode *pNode)
    {
        SetExpertModes(em_Show_Advanced_Send_Rcv);
        tTransferDriver driver(*form);
        form->SendAllData(pNode, &errors);
        EXPECT_TRUE(driver.WindowShown);
        EXPECT_EQ(Texts(errors), QStringList());
        QList<tNodeFile> files;
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
            QStringList lines;
            const QString name = QStringLiteral("FixtureSite(%1)%2.csv").arg(pNode->ID()).arg(set.Name);
            if (TextFile::ReadLines(folder.filePath(name), lines))
                files.append({set.Name, lines});
        }
        return files;
    }

    // The positions of pFiles in the order a row reads them.
    static QList<int> Sequence(const tOrder &pOrder, const QList<tNodeFile> &pFiles)
    {
        QList<int> order;
        for (int i = 0; i < pFiles.size(); ++i)
            order.append(i);
        switch (pOrder.Base) {
        case bo_Send: break;
        case bo_FileDialog:
            // The file chooser lists the names as they sort.
            std::sort(order.begin(), order.end(), [&](int a, int b) { return pFiles[a].Set < pFiles[b].Set; });
            break;
        case bo_Reverse: std::reverse(order.begin(), order.end()); break;
        case bo_Shuffled: {
            std::mt19937 random(pOrder.Seed);
            for (qsizetype i = order.size() - 1; i > 0; --i)
                std::swap(order[i], order[qsizetype(random() % quint32(i + 1))]);
            break;
        }
        }
        for (qsizetype f = pOrder.First.size() - 1; f >= 0; --f)
            for (qsizetype i = 0; i < order.size(); ++i)
                if (pFiles[order[i]].Set == pOrder.First[f])
                    order.move(i, 0);
        return order;
    }

    // Every set that each node of pSite is sent, written as a send writes them, with the
    // problems the writers report.
    static QStringList SiteSets(tBrelmFile *pSite)
    {
        tErrorList problems;
        QStringList sets = SentLinesByRecord(pSite, problems);
        for (int i = 0; i < problems.Count(); ++i)
            sets.append(QStringLiteral("problem: ") + problems.GetError(i)->ErrorText());
        return sets;
    }

    // The sets of pNode that its own files carry whole: all but the tree and the compiled
    // causes.
    static QStringList OwnSets(tBrelmNode *pNode)
    {
        QStringList lines;
        QStringList all;
        tErrorList problems;
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets())
            if (set.Record != br_CETree && set.Record != br_Causes &&
                TFormASCIITransfer::ExportSendSet(set, pNode, lines, &problems))
                all += lines;
        return all;
    }
};

TEST_F(NodeFilesOneAtATime, InAnyOrderGiveTheSiteOfTheSendOrder)
{
    QMap<int, QList<tNodeFile>> files;
    for (tBrelmNode *node : AllNodes())
        files.insert(node->ID(), WrittenFiles(node));
    ASSERT_EQ(files.value(1).size(), 27);

    const QString networkFirst = QStringLiteral("Panels not found - read the node's \"Network File\" first: 3,7");
    const QString typeFirst = QStringLiteral("Node type not known - read the node's \"Panel Config\" first: Loop 9: ");
    const tOrder orders[] = {
        // Each set after those it needs: no file waits for another, and the site this row
        // leaves is the one every other row must leave.
        {"each set after those it needs",
         bo_Send,
         0,
         {"Network File", "Panel Config", "IG Shares", "OG Shares", "OSG Shares", "Mode Shares", "ISG Shares",
          "Seq Shares", "Pulse Patt Shares", "Group Action Shares", "Zones", "Input Groups", "Output Groups",
          "Supergroups", "Input Supergroups", "Sequences", "Pulse Pattern", "Group Actions", "Device Fields", "Names"}},
        // The share sets are read before the network set, which makes the panels they name.
        {"the send order", bo_Send, 0, {}, {{"IG Shares", networkFirst}, {"OG Shares", networkFirst}}},
        {"the file dialog's order",
         bo_FileDialog,
         0,
         {},
         {{"IG Shares", networkFirst},
          // The node's System devices are its panel's type's, which its settings say.
          {"Device Fields", typeFirst},
          {"Names", "Devices not found - read the node's \"Device Fields\" first: "}}},
        // The tree before the objects it names.
        {"the tree first", bo_Send, 0, {"Tree File"}, {{"Tree File", "Item not found \"1\""}}},
        // The group configurations before their shares: both say which shares file brings
        // the groups (the output groups' after the network file, which brings the panels the
        // shares file names).
        {"the group configurations first",
         bo_Send,
         0,
         {"Input Groups", "Output Groups"},
         {{"Input Groups", "Input groups not found - read the node's \"IG Shares\" first: 1-2"},
          {"Output Groups", "Output groups not in the site yet: 1-2 - read the node's \"Network File\" next, then its "
                            "shares file \"OG Shares\""}}},
        {"the reverse order", bo_Reverse},
        {"shuffled 1", bo_Shuffled, 1},
        {"shuffled 2", bo_Shuffled, 2},
        {"shuffled 3", bo_Shuffled, 3},
    };
    static const QRegularExpression readFirst(QStringLiteral("read the node's \"([^\"]+)\" first"));
    QMap<int, QStringList> needed;
    for (const tOrder &order : orders)
        for (tBrelmNode *node : AllNodes()) {
            SCOPED_TRACE(std::string(order.Name) + ", the files of node " + std::to_string(node->ID()));
            const QList<tNodeFile> &nodeFiles = files[node->ID()];
            QStringList sets;
            for (const tNodeFile &file : nodeFiles)
                sets.append(file.Set);
            tUndoRedo undo2;
            auto read = NewBrelmFile(&undo2);
            FixClock(read.get());
            QMap<QString, QStringList> said;
            // Reads a file; false when it is refused, which its entries must say why.
            const auto readFile = [&](const tNodeFile &pFile) {
                tErrorList entries;
                read->ImportRecordSets(pFile.Lines, &entries, nullptr);
                const QStringList texts = Texts(entries);
                if (!said.contains(pFile.Set))
                    said.insert(pFile.Set, texts);
                if (entries.ErrorCount() == 0)
                    return true;
                const QRegularExpressionMatch first = readFirst.match(texts.join(u'\n'));
                EXPECT_TRUE(first.hasMatch() && sets.contains(first.captured(1)))
                    << pFile.Set.toStdString() << " is refused without a file of the node to read first:\n"
                    << texts.join(u'\n').toStdString();
                return false;
            };
            QList<int> refused;
            for (const int f : Sequence(order, nodeFiles))
                if (!readFile(nodeFiles[f]))
                    refused.append(f);
            const bool first = !needed.contains(node->ID());
            EXPECT_TRUE(!first || refused.isEmpty()) << "a set read after those it needs is refused";
            // The refused files again, each pass reading at least one, until all are read.
            while (!refused.isEmpty()) {
                QList<int> still;
                for (const int f : refused)
                    if (!readFile(nodeFiles[f]))
                        still.append(f);
                ASSERT_LT(still.size(), refused.size()) << "read again, no refused file is read";
                refused = still;
            }
            if (node->ID() == 1) {
                for (const auto &[set, text] : order.Says)
                    EXPECT_FALSE(said.value(set).filter(text).isEmpty())
                        << set.toStdString() << " says:\n" << said.value(set).join(u'\n').toStdString();
            }

            const QStringList readSets = SiteSets(read.get());
            if (first) {
                needed.insert(node->ID(), readSets);
                EXPECT_EQ(TestSupport::FirstDifference(OwnSets(node), OwnSets(read->NodeList()->NodeWithID(node->ID()))),
                          "");
            } else {
                EXPECT_EQ(TestSupport::FirstDifference(needed.value(node->ID()), readSets), "");
            }
        }
}

} // namespace
