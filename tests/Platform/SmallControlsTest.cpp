/*
 * Exercises small controls and helpers on their own: comma text joined and split, radio group
 * clicks, panel alignment and drawing from an image list. The radio group clicks and the panel
 * layout are tested on a live window, so those tests first show their widget and wait until it is
 * exposed.
 */
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/Panel.h"
#include "Platform/RadioGroup.h"
#include "Platform/StringList.h"
#include "common/TestSupport.h"

#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CommaText, RoundTripsBlanksCommasAndQuotes)
{
    const QStringList fields{QStringLiteral("plain"), QString(), QStringLiteral("two words"),
                             QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QString()};
    const QString text = TStringList::CommaText(fields);
    // An empty field is written as nothing between its commas, so the last one leaves a trailing
    // comma; a quote inside a quoted field is doubled.
    EXPECT_EQ(text, QStringLiteral("plain,,\"two words\",\"a,b\",\"say \"\"hi\"\"\","));
    EXPECT_EQ(TStringList::SplitCommaText(text), fields);
}

TEST(CommaText, UnquotedBlanksSeparateFields)
{
    // The comma and the blank after it count as one separator, giving three fields and no empty
    // one between b and c.
    EXPECT_EQ(TStringList::SplitCommaText(QStringLiteral("a b, c")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(TStringList::SplitCommaText(QString()).isEmpty());
    TStringList list;
    list.SetCommaText(QStringLiteral("x,\"y z\""));
    EXPECT_EQ(list.Lines(), (QStringList{QStringLiteral("x"), QStringLiteral("y z")}));
}

TEST(RadioGroup, OnlyTheUserFiresOnClick)
{
    TRadioGroup group;
    group.SetItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    int clicks = 0;
    group.SetOnClick([&](TObject *) { ++clicks; });
    // Selecting from code, including -1 for no selection, must leave the click count at 0.
    group.SetItemIndex(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    QTest::mouseClick(group.Button(1), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST(RadioGroup, ARaisingHandlerStopsAtTheBoundary)
{
    QStringList shown;
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { shown.append(pMessage); });
    TRadioGroup group;
    group.SetItems({QStringLiteral("One"), QStringLiteral("Two")});
    group.SetOnClick([](TObject *) { throw EKovError(QStringLiteral("Cannot choose this")); });
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    QTest::mouseClick(group.Button(1), Qt::LeftButton);
    // The sink refers to the local list and must not outlive it.
    ExceptionBoundary::SetMessageSink(nullptr);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot choose this")});
}

TEST(Panel, AlignedPanelsShareTheParent)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *top = new TPanel(&parent);
    top->resize(10, 40);
    top->SetAlign(alTop);
    auto *left = new TPanel(&parent);
    left->resize(60, 10);
    left->SetAlign(alLeft);
    auto *client = new TPanel(&parent);
    client->SetAlign(alClient);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The top panel keeps its height of 40 and the left one its width of 60, which leaves 400 - 60
    // = 340 by 300 - 40 = 260 for the client.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(left->geometry(), QRect(0, 40, 60, 260));
    EXPECT_EQ(client->geometry(), QRect(60, 40, 340, 260));
    parent.resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(client->geometry(), QRect(60, 40, 440, 260));
}

TEST(ImageList, ScalesToItsSizeAndDrawsByIndex)
{
    TImageList images(16, 16);
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    EXPECT_EQ(images.Add(red), 0);
    EXPECT_EQ(images.Add(blue), 1);
    EXPECT_EQ(images.Image(0).size(), QSize(16, 16));
    EXPECT_TRUE(images.Image(5).isNull());

    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The painter must end before the canvas pixels are read, hence the inner scope.
        QPainter painter(&canvas);
        images.Draw(painter, 0, 0, 1);
        images.Draw(painter, 20, 0, 7); // nothing for an index outside the list
    }
    EXPECT_EQ(QColor(canvas.pixel(5, 5)), QColor(Qt::blue));
    // This point lies inside the 16 by 16 area that an image drawn at x 20 would have covered.
    EXPECT_EQ(QColor(canvas.pixel(25, 5)), QColor(Qt::white));
}

} // namespace
