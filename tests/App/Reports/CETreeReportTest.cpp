/*
 * Prints cause-and-effect trees through TCETreeReport into a PDF and checks the words, positions
 * and sizes read back from it. A test fills a tree widget, by hand or from the site's own causes,
 * builds a report on it and calls Print, which also sets first, the index of the first page after
 * the summary. That index counts from 0 while WordHeight and WordBoxes count pages from 1, hence
 * first + 1 as their argument. Two tests skip printing: the empty tree stops in the counting pass,
 * and the sibling search is asked directly.
 */
#include "App/Reports/CETreeReport.h"
#include "Causes/CauseAndEffects.h"
#include "Platform/ImageList.h"
#include "ReportsFixture.h"

#include <QPixmap>
#include <QTreeWidget>

namespace {

// Adds to the report fixture a tree with a known font and icon, so that printed sizes can be
// compared with the report's own text.
class CETreeReport : public Reports {
protected:
    void SetUp() override
    {
        Reports::SetUp();
        view.setFont(QFont(QStringLiteral("Arial"), 10));
        view.setIconSize(QSize(16, 16));
        QPixmap red(16, 16);
        red.fill(Qt::red);
        icon = QIcon(red);
    }

    // An item under pParent (the top level when nullptr) with an image unless pImage is false.
    QTreeWidgetItem *Add(QTreeWidgetItem *pParent, const QString &pText, bool pImage = true)
    {
        auto *item = pParent ? new QTreeWidgetItem(pParent) : new QTreeWidgetItem(&view);
        item->setText(0, pText);
        if (pImage)
            item->setIcon(0, icon);
        return item;
    }

    // The height in points of the first box of pWord on pPage.
    double WordHeight(int pPage, const QString &pWord)
    {
        // A box carries its word between > and <, so matching both signs finds the whole word
        // only: Level1 does not match Level12.
        for (const QString &box : PdfText::WordBoxes(pdf, pPage))
            if (box.contains(QLatin1Char('>') + pWord + QLatin1Char('<')))
                return PdfText::BoxAttribute(box, "yMax") - PdfText::BoxAttribute(box, "yMin");
        ADD_FAILURE() << "no " << pWord.toStdString() << " on page " << pPage;
        return 0;
    }

    QTreeWidget view;
    QIcon icon;
};

TEST_F(CETreeReport, PrintsEveryNodeInViewOrderIncludingCollapsedBranchesAndImagelessOnes)
{
    QTreeWidgetItem *cause = Add(nullptr, QStringLiteral("CauseAlpha"));
    QTreeWidgetItem *state = Add(cause, QStringLiteral("StateBeta"));
    Add(state, QStringLiteral("ActionGamma"), false); // its image is not in the list
    Add(cause, QStringLiteral("OutputDelta"));
    Add(nullptr, QStringLiteral("CauseEpsilon"));
    // Collapsing hides the children in the view, yet the report must still print them.
    view.collapseAll();
    TCETreeReport report(printer.get(), &columns, site.get(), &view);
    const QStringList pages = Print(report);
    ASSERT_EQ(pages.size(), first + 1);
    ExpectFooters(pages);
    const QString tree = Simplified(pages[first]);
    EXPECT_TRUE(tree.startsWith(QStringLiteral("Cause and Effects Tree"))) << tree.toStdString();
    // This order is depth first: a node, then its whole branch, then its next sibling.
    EXPECT_TRUE(tree.contains(QStringLiteral("CauseAlpha StateBeta ActionGamma OutputDelta CauseEpsilon")))
        << tree.toStdString();
    // Each level stands one indent further right.
    const double alpha = PdfText::WordPosition(pdf, QStringLiteral("CauseAlpha")).x();
    const double beta = PdfText::WordPosition(pdf, QStringLiteral("StateBeta")).x();
    const double gamma = PdfText::WordPosition(pdf, QStringLiteral("ActionGamma")).x();
    EXPECT_GT(beta, alpha);
    EXPECT_NEAR(gamma - beta, beta - alpha, 1.0);
    EXPECT_NEAR(PdfText::WordPosition(pdf, QStringLiteral("CauseEpsilon")).x(), alpha, 1.0);
}

TEST_F(CETreeReport, TheTreeKeepsThePageSetUpsMargins)
{
    QTreeWidgetItem *cause = Add(nullptr, QStringLiteral("CauseAlpha"));
    Add(cause, QStringLiteral("StateBeta"));
    TCETreeReport report(printer.get(), &columns, site.get(), &view);
    Print(report);
    ExpectWithinMargins();
    // The tree's first picture starts at the left margin, its text one text indent further.
    EXPECT_GE(PdfText::WordPosition(pdf, QStringLiteral("CauseAlpha")).x(), 72.0 * printer->TextOptions().MarginLeft());
}

TEST_F(CETreeReport, PrintsTheSitesTreeAndNamesNodesWhoseImageTheListLacks)
{
    QTreeWidget tree;
    tCauseAndEffects *causes = site->CauseAndEffects();
    // The causes build their items in this local tree until the last line of the test detaches it,
    // since the site lives on in the fixture.
    causes->SetTreeView1(&tree);
    // A cause with an input, a state, an action and an output, and a second, empty cause.
    tCETreeProperty *node = causes->CETree()->AddNextValidChild(ck_Block, false);
    for (tCETreeKind kind : {ck_Input, ck_State, ck_Action, ck_Output})
        node = node->AddNextValidChild(kind, false);
    causes->CETree()->AddNextValidChild(ck_Block, false);
    QStringList texts;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        texts.append((*it)->text(0));
    ASSERT_GE(texts.size(), 4);
    // Three images: the tree's nodes with higher indexes have none.
    TImageList images(16, 16);
    for (int i = 0; i < 3; ++i)
        images.Add(icon.pixmap(16, 16));
    int outOfRange = 0;
    // The report asks here for a node's picture: -1 stands for an item without a node, and an
    // index of 3 or more counts as lacking an image. The count only has to be above 0, to prove
    // that the case occurred.
    TCETreeReport report(printer.get(), &columns, site.get(), &tree, &images, [&](const QModelIndex &pNode) {
        const tCETreeProperty *node = causes->CETree()->NodeOfItem(tree.itemFromIndex(pNode));
        const int index = node ? node->ImageIndex() : -1;
        outOfRange += index >= images.Count();
        return index;
    });
    const QStringList pages = Print(report);
    ASSERT_GE(pages.size(), 3);
    EXPECT_GT(outOfRange, 0);
    QString printed;
    for (int i = 2; i < pages.size(); ++i)
        printed += Simplified(pages[i]) + QLatin1Char(' ');
    qsizetype at = 0;
    for (const QString &text : texts) {
        // Each search starts where the previous text was found, so a text printed only before that
        // place is not accepted.
        at = printed.indexOf(text.simplified(), at);
        EXPECT_GE(at, 0) << text.toStdString() << " not printed in order:\n" << printed.toStdString();
    }
    causes->SetTreeView1(nullptr);
}

TEST_F(CETreeReport, ANarrowTreeIsPrintedAtTheFontsSizeAndAWideOneShrinksToFitThePage)
{
    Add(nullptr, QStringLiteral("Narrow"));
    {
        // The inner block ends this report before printer, whose raw pointer it was given, is
        // replaced below.
        TCETreeReport report(printer.get(), &columns, site.get(), &view);
        Print(report);
        // The tree's font prints as large as the report's body text (Arial 10 both).
        EXPECT_NEAR(WordHeight(first + 1, QStringLiteral("Narrow")), WordHeight(2, QStringLiteral("Summary")) / 2, 1.5);
    }
    // Without a printer the page has the screen's resolution, so a deep tree with long
    // texts is wider than the page.
    QTreeWidgetItem *item = view.topLevelItem(0);
    // Each level hangs under the one before, so the long text added after the loop sits 13 levels
    // below the top.
    for (int level = 0; level < 12; ++level)
        item = Add(item, QStringLiteral("Level%1").arg(level + 1));
    Add(item, QStringLiteral("Wide ") + QStringLiteral("word ").repeated(25) + QStringLiteral("Tail"));
    // Print reads back the file named by pdf, so the name has to change together with the printer.
    pdf = folder.filePath(QStringLiteral("wide.pdf"));
    printer = PdfPrinter(pdf, 96);
    TCETreeReport report(printer.get(), &columns, site.get(), &view);
    const QStringList pages = Print(report);
    // Makes sure that the tree really is too wide; otherwise the scale checks below would prove
    // nothing.
    ASSERT_GT(report.PrintFindCETreeLogicalWidth(), printer->PrintableWidth());
    EXPECT_GT(report.Scale(), 0);
    EXPECT_LT(report.Scale(), 1);
    ASSERT_EQ(pages.size(), first + 1);
    EXPECT_TRUE(Simplified(pages[first]).contains(QStringLiteral("Level12 Wide word"))) << pages[first].toStdString();
    for (const QString &box : PdfText::WordBoxes(pdf, first + 1)) {
        if (box.contains(QStringLiteral(">Tail<"))) {
            EXPECT_LE(PdfText::BoxAttribute(box, "xMax"), 8.5 * 72);
        }
    }
    EXPECT_LT(WordHeight(first + 1, QStringLiteral("Tail")), WordHeight(2, QStringLiteral("Summary")) / 2 - 1);
}

TEST_F(CETreeReport, ALongTreeGoesOnOverPagesUnderTheSameHeader)
{
    for (int i = 1; i <= 200; ++i)
        Add(nullptr, QStringLiteral("Node%1").arg(i));
    TCETreeReport report(printer.get(), &columns, site.get(), &view);
    const QStringList pages = Print(report);
    ASSERT_GE(pages.size(), first + 2);
    ExpectFooters(pages);
    int printed = 0;
    for (int i = first; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Cause and Effects Tree"))) << i;
        // Each item's text holds Node once, so an item lost or repeated at a page break changes
        // the total.
        printed += int(pages[i].count(QStringLiteral("Node")));
    }
    EXPECT_EQ(printed, 200);
}

TEST_F(CETreeReport, AnEmptyTreeHasNothingToPrint)
{
    TCETreeReport report(printer.get(), &columns, site.get(), &view);
    ExpectCountingStops(report, QStringLiteral("Nothing to print"));
}

TEST_F(CETreeReport, MoreChildrenAtLevelLooksForASiblingBeforeTheBranchEnds)
{
    QTreeWidgetItem *a = Add(nullptr, QStringLiteral("a"));  // 0, level 0
    QTreeWidgetItem *b = Add(a, QStringLiteral("b"));        // 1, level 1
    Add(b, QStringLiteral("c"));                              // 2, level 2
    Add(a, QStringLiteral("d"));                              // 3, level 1
    Add(nullptr, QStringLiteral("e"));                        // 4, level 0
    TCETreeReport report(printer.get(), &columns, site.get(), &view);
    struct Case {
        int level, index;
        bool more;
    };
    // The index counts items depth first, and the answer tells whether another item of that level
    // follows before the tree returns to a lower level. From index 2 (c), level 1 gives true
    // because d follows; level 2 gives false because d, at level 1, ends the branch. After index 4
    // nothing follows, so the answer is false.
    for (const Case &c : {Case{0, 0, true}, Case{1, 1, true}, Case{1, 2, true}, Case{2, 2, false}, Case{1, 3, false},
                          Case{0, 3, true}, Case{0, 4, false}})
        EXPECT_EQ(report.MoreChildrenAtLevel(c.level, c.index), c.more) << c.level << "," << c.index;
}

} // namespace
