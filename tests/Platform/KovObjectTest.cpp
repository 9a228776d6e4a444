/*
 * Checks that weak references empty when their object is destroyed, and that an exception escaping
 * a guarded call ends as a message. The message goes to the sink when one is set, otherwise to a
 * QMessageBox run through the modal hook. The sink outlives a test, so the test that sets it
 * clears it again, and the message box test depends on that.
 */
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovObject.h"
#include "Platform/ModalExec.h"
#include "common/TestSupport.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

struct Thing : TObject {};

TEST(WeakRef, EmptiesWhenItsObjectIsDestroyed)
{
    auto thing = std::make_unique<Thing>();
    TWeakRef<Thing> first(thing.get());
    TWeakRef<Thing> second(thing.get());
    EXPECT_EQ(first.Get(), thing.get());
    thing.reset();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_FALSE(second);
}

TEST(ExceptionBoundary, ShowsTheMessageOfWhatEscapes)
{
    QStringList shown;
    ExceptionBoundary::SetMessageSink([&](const QString &m) { shown.append(m); });
    ExceptionBoundary::Guarded([] { throw EKovError(QStringLiteral("Internal Error 001")); });
    ExceptionBoundary::Guarded([] { throw std::runtime_error("plain"); });
    ExceptionBoundary::Guarded([] {});
    // The sink holds a reference to the local list, so it must go before the list does.
    ExceptionBoundary::SetMessageSink({});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Internal Error 001"), QStringLiteral("plain")}));
}

TEST(ExceptionBoundary, TheMessageBoxRunsThroughTheModalHook)
{
    const TestSupport::TModalCloser closer;
    QStringList asked;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        auto *box = qobject_cast<QMessageBox *>(pDialog);
        EXPECT_TRUE(box);
        if (box) {
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            asked.append(box->text());
        }
        return int(QMessageBox::Ok);
    });
    ExceptionBoundary::Guarded([] { throw EKovError(QStringLiteral("Internal Error 001")); });
    EXPECT_EQ(asked, QStringList{QStringLiteral("Internal Error 001")});
}

} // namespace
