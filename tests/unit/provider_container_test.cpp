#include "state/provider_container.h"
#include "test_support.h"

#include <QCoroTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

int s_created = 0;

// A per-user notifier whose loading waits, as a backend read does.
class SlowUserNotifier : public StateNotifier<AsyncValue<QString>>
{
public:
    explicit SlowUserNotifier(ProviderRef ref)
        : StateNotifier(AsyncValue<QString>::loading())
    {
        ++s_created;
        load(ref.container()->currentUserId());
    }

    QCoro::Task<void> load(QString userId)
    {
        QPointer<SlowUserNotifier> self(this);
        co_await QCoro::sleepFor(50ms);
        if (!stillActive(self))
            co_return;
        self->setState(AsyncValue<QString>::data(QStringLiteral("library of ") + userId));
    }
};

const Provider<SlowUserNotifier> userLibraryProvider(
    QStringLiteral("userLibraryProvider"), [](ProviderRef ref) { return new SlowUserNotifier(ref); },
    ProviderOptions{false, true});

const Provider<StateHolder<int>> counterProvider(
    QStringLiteral("counterProvider"), [](ProviderRef) { return new StateHolder<int>(0); });

QCoro::Task<int> computeDoubleCounter(ProviderRef ref)
{
    const int value = ref.watch(counterProvider)->value();
    co_await QCoro::sleepFor(5ms);
    ++s_created;
    co_return value * 2;
}

const Provider<FutureHolder<int>> doubledProvider(
    QStringLiteral("doubledProvider"),
    [](ProviderRef ref) { return new FutureHolder<int>(ref, &computeDoubleCounter); }, ProviderOptions{true, false});

const FamilyProvider<StateHolder<QString>, QString> greetingFamily(
    QStringLiteral("greetingFamily"),
    [](ProviderRef, const QString &name) {
        ++s_created;
        return new StateHolder<QString>(QStringLiteral("hello ") + name);
    },
    [](const QString &name) { return name; });

} // namespace

class ProviderContainerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { s_created = 0; }

    void createdOnFirstUseOncePerScope()
    {
        ProviderContainer container;
        QVERIFY(!container.exists(counterProvider));
        auto *first = container.read(counterProvider);
        QVERIFY(container.exists(counterProvider));
        QCOMPARE(container.read(counterProvider), first);

        ProviderContainer otherScope;
        QVERIFY(otherScope.read(counterProvider) != first);
    }

    void oneInstancePerFamilyKey()
    {
        ProviderContainer container;
        auto *ann = container.read(greetingFamily(QStringLiteral("ann")));
        auto *bob = container.read(greetingFamily(QStringLiteral("bob")));
        QVERIFY(ann != bob);
        QCOMPARE(container.read(greetingFamily(QStringLiteral("ann"))), ann);
        QCOMPARE(ann->value(), QStringLiteral("hello ann"));
        QCOMPARE(s_created, 2);
    }

    void invalidateAndDependenciesRecompute()
    {
        ProviderContainer container;
        auto doubled = container.watch(doubledProvider);
        QSignalSpy changes(doubled.watch(), &ProviderWatch::changed);
        QVERIFY(doubled->state().isLoading());
        QTRY_VERIFY(doubled->state().hasValue());
        QCOMPARE(doubled->state().value(), 0);

        // A change of the watched counter makes the future compute again.
        container.read(counterProvider)->setValue(21);
        QVERIFY(doubled->state().isLoading());
        QTRY_VERIFY(doubled->state().hasValue());
        QCOMPARE(doubled->state().value(), 42);

        container.invalidate(doubledProvider);
        QVERIFY(doubled->state().isLoading());
        QTRY_VERIFY(doubled->state().hasValue());
        QCOMPARE(s_created, 3);
        QVERIFY(changes.count() >= 4);
    }

    void autoDisposeGoesWithItsLastWatcher()
    {
        ProviderContainer container;
        {
            auto first = container.watch(doubledProvider);
            auto second = container.watch(doubledProvider);
            QCOMPARE(first.get(), second.get());
            QTRY_VERIFY(first->state().hasValue());
        }
        QVERIFY(container.exists(doubledProvider));
        QTRY_VERIFY(!container.exists(doubledProvider));

        // A new watcher runs a new computation.
        auto again = container.watch(doubledProvider);
        QTRY_VERIFY(again->state().hasValue());
        QCOMPARE(s_created, 2);
    }

    void droppedAtUserChangeWhileWaiting()
    {
        auto container = std::make_unique<ProviderContainer>();
        container->setCurrentUserId(QStringLiteral("ann"));
        auto library = container->watch(userLibraryProvider);
        QPointer<SlowUserNotifier> annHolder = library.get();
        QVERIFY(annHolder->state().isLoading());

        // Sign-out and another sign-in while ann's load still waits.
        container->setCurrentUserId(QString());
        container->setCurrentUserId(QStringLiteral("bob"));
        QVERIFY(library.get() != annHolder);
        QTRY_VERIFY(library->state().hasValue());
        QCOMPARE(library->state().value(), QStringLiteral("library of bob"));
        QTest::qWait(80); // ann's load (50 ms) would land in here
        QCOMPARE(library->state().value(), QStringLiteral("library of bob"));
        QVERIFY(annHolder.isNull());

        // The whole scope goes while bob's next load waits: nothing resumes into freed memory.
        container->invalidate(userLibraryProvider);
        QVERIFY(library->state().isLoading());
        container.reset();
        QTest::qWait(80); // bob's load (50 ms) ends in here, into nothing
    }
};

ZERLITH_TEST_GUILESS_MAIN(ProviderContainerTest)
#include "provider_container_test.moc"
