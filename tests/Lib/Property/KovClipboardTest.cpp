/*
 * Copies a block of one test document to the system clipboard, pastes it into a second document
 * and undoes the paste. Text headed by another object's name and empty text must both be refused,
 * each with an error.
 */
#include "Lib/Property/KovClipboard.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KovClipboard, CopyAndPasteABlockThroughTheSystemClipboard)
{
    auto source = NewRoot<tTestDocument>();
    source->Inner->Level->SetValue(QStringLiteral("7"));
    source->Inner->Deep->X->SetValue(QStringLiteral("deep"));
    KovClipboard::Copy(source->Inner);
    // The text opens with the block's header line, followed by its properties, indented by two
    // blanks; lines end in CR LF.
    EXPECT_TRUE(KovClipboard::CopyText(source->Inner).startsWith(QStringLiteral("Object Inner\r\n  Level = 7")));

    auto target = NewRoot<tTestDocument>();
    // The recorder is attached before the paste, so that UndoSince(0) has the paste to take back.
    tTestRecorder recorder(target.get());
    tErrorList errors;
    ASSERT_TRUE(KovClipboard::Paste(target->Inner, &errors));
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(target->Inner->Level->Value(), QStringLiteral("7"));
    EXPECT_EQ(target->Inner->Deep->X->Value(), QStringLiteral("deep"));
    // A paste is an edit: it can be undone.
    recorder.UndoSince(0);
    EXPECT_EQ(target->Inner->Deep->X->Value(), QString());
}

TEST(KovClipboard, RefusesTextOfAnotherObject)
{
    auto doc = NewRoot<tTestDocument>();
    tErrorList errors;
    EXPECT_FALSE(KovClipboard::PasteText(doc->Inner, QStringLiteral("Object Other\r\nEnd Object\r\n"), &errors));
    EXPECT_FALSE(KovClipboard::PasteText(doc->Inner, QString(), &errors));
    ASSERT_EQ(errors.Count(), 2);
    EXPECT_EQ(errors.GetError(0)->ErrorText(), QStringLiteral("Cannot Paste this item here"));
}

} // namespace
