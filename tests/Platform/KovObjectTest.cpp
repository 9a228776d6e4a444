#include "Platform/ExceptionBoundary.h"
#include "Platform/KovObject.h"
#include "common/TestSupport.h"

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
    ExceptionBoundary::SetMessageSink({});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Internal Error 001"), QStringLiteral("plain")}));
}

} // namespace
