#pragma once

#include "async_value.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class ProviderContainer;

// Base of everything a container holds: a notifier, a future's result, a service, a cell.
class ProviderHolder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False once the container has dropped it. A coroutine of a holder checks it (with a QPointer)
    // after every wait, and stops quietly when the holder is gone or dropped.
    bool isActive() const { return !m_dropped; }

Q_SIGNALS:
    // The holder published a new state.
    void changed();

private:
    friend class ProviderContainer;
    bool m_dropped = false;
};

// True while the holder behind the guard may still publish.
template<typename H>
bool stillActive(const QPointer<H> &guard)
{
    return guard && guard->isActive();
}

struct ProviderOptions {
    // Dropped when the last watcher goes.
    bool autoDispose = false;
    // Holds a user's data: dropped when the signed-in user changes.
    bool perUser = false;
};

// What a holder's factory gets: the container and the holder's own key, to read or watch others.
class ProviderRef
{
public:
    ProviderRef(ProviderContainer *container, QString key)
        : m_container(container)
        , m_key(std::move(key))
    {
    }

    ProviderContainer *container() const { return m_container; }
    const QString &key() const { return m_key; }
    bool isAlive() const { return !m_container.isNull(); }

    // The other holder; this one is made afresh when the other changes or goes.
    template<typename P>
    typename P::Holder *watch(const P &provider) const;
    template<typename P>
    typename P::Holder *read(const P &provider) const;

private:
    QPointer<ProviderContainer> m_container;
    QString m_key;
};

// A global descriptor of one holder: its key, how it is made and how long it lives.
template<typename H>
class Provider
{
public:
    using Holder = H;
    using Factory = std::function<H *(ProviderRef)>;

    Provider(QString key, Factory factory, ProviderOptions options = {})
        : m_key(std::move(key))
        , m_factory(std::move(factory))
        , m_options(options)
    {
    }

    const QString &key() const { return m_key; }
    const ProviderOptions &options() const { return m_options; }
    H *create(ProviderRef ref) const { return m_factory(std::move(ref)); }

private:
    QString m_key;
    Factory m_factory;
    ProviderOptions m_options;
};

// A family of descriptors keyed by an argument: family(arg) is the descriptor of that member.
template<typename H, typename Arg>
class FamilyProvider
{
public:
    using Factory = std::function<H *(ProviderRef, const Arg &)>;
    using KeyOf = std::function<QString(const Arg &)>;

    FamilyProvider(QString name, Factory factory, KeyOf keyOf, ProviderOptions options = {})
        : m_name(std::move(name))
        , m_factory(std::move(factory))
        , m_keyOf(std::move(keyOf))
        , m_options(options)
    {
    }

    Provider<H> operator()(const Arg &arg) const
    {
        auto factory = m_factory;
        return Provider<H>(
            m_name + QLatin1Char('(') + m_keyOf(arg) + QLatin1Char(')'),
            [factory, arg](ProviderRef ref) { return factory(std::move(ref), arg); }, m_options);
    }

private:
    QString m_name;
    Factory m_factory;
    KeyOf m_keyOf;
    ProviderOptions m_options;
};

// A watcher's hold on one holder. It keeps an auto-dispose holder alive, follows the holder when
// it is replaced (invalidated, or dropped at a change of user) and tells its owner of every change.
class ProviderWatch : public QObject
{
    Q_OBJECT

public:
    using Creator = std::function<ProviderHolder *(ProviderRef)>;

    ProviderWatch(ProviderContainer *container, QString key, ProviderOptions options, Creator creator);
    ~ProviderWatch() override;

    // The current holder, made again when it was dropped.
    ProviderHolder *holder();
    const QString &key() const { return m_key; }

Q_SIGNALS:
    void changed();

private:
    friend class ProviderContainer;
    void attach();

    QPointer<ProviderContainer> m_container;
    QString m_key;
    ProviderOptions m_options;
    Creator m_creator;
    QPointer<ProviderHolder> m_holder;
};

template<typename H>
class Watched
{
public:
    Watched() = default;
    explicit Watched(std::unique_ptr<ProviderWatch> watch)
        : m_watch(std::move(watch))
    {
    }

    H *get() const { return m_watch ? static_cast<H *>(m_watch->holder()) : nullptr; }
    H *operator->() const { return get(); }
    ProviderWatch *watch() const { return m_watch.get(); }
    explicit operator bool() const { return bool(m_watch); }

private:
    std::unique_ptr<ProviderWatch> m_watch;
};

// The one scope of an application's state holders: creates each on first use, drops and remakes
// them as their options and dependencies say.
class ProviderContainer : public QObject
{
    Q_OBJECT

public:
    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    template<typename H>
    H *read(const Provider<H> &provider)
    {
        return static_cast<H *>(obtain(provider.key(), provider.options(), creatorOf(provider)));
    }

    template<typename H>
    Watched<H> watch(const Provider<H> &provider)
    {
        return Watched<H>(
            std::make_unique<ProviderWatch>(this, provider.key(), provider.options(), creatorOf(provider)));
    }

    template<typename H>
    void invalidate(const Provider<H> &provider)
    {
        invalidate(provider.key());
    }
    void invalidate(const QString &key);

    template<typename H>
    bool exists(const Provider<H> &provider) const
    {
        return m_entries.contains(provider.key());
    }
    bool exists(const QString &key) const { return m_entries.contains(key); }

    // The signed-in user's id; a change drops every per-user holder.
    void setCurrentUserId(const QString &userId);
    QString currentUserId() const { return m_userId; }

    // Records that `dependent` is to be made afresh when `dependency` changes or goes.
    void addDependency(const QString &dependent, const QString &dependency);

    ProviderHolder *obtain(const QString &key, const ProviderOptions &options, const ProviderWatch::Creator &creator);

Q_SIGNALS:
    void holderDropped(const QString &key);

private:
    friend class ProviderWatch;

    struct Entry {
        ProviderHolder *holder = nullptr;
        ProviderOptions options;
        int watchers = 0;
        QSet<QString> dependencies;
    };

    template<typename H>
    static ProviderWatch::Creator creatorOf(const Provider<H> &provider)
    {
        return [provider](ProviderRef ref) -> ProviderHolder * { return provider.create(std::move(ref)); };
    }

    void drop(const QString &key);
    void onHolderChanged(const QString &key);
    void addWatcher(const QString &key);
    void removeWatcher(const QString &key);
    void scheduleDisposeCheck(const QString &key);

    QHash<QString, Entry> m_entries;
    QHash<QString, QSet<QString>> m_dependents;
    QString m_userId;
};

template<typename P>
typename P::Holder *ProviderRef::watch(const P &provider) const
{
    if (!m_container)
        return nullptr;
    auto *holder = m_container->read(provider);
    m_container->addDependency(m_key, provider.key());
    return holder;
}

template<typename P>
typename P::Holder *ProviderRef::read(const P &provider) const
{
    return m_container ? m_container->read(provider) : nullptr;
}

// A notifier holder: an object with operations that publishes each new state.
template<typename S>
class StateNotifier : public ProviderHolder
{
public:
    explicit StateNotifier(S initial = S())
        : m_state(std::move(initial))
    {
    }

    const S &state() const { return m_state; }

protected:
    void setState(S state)
    {
        m_state = std::move(state);
        Q_EMIT changed();
    }

private:
    S m_state;
};

// A counter cell, or any plain value cell. Setting the value it already holds notifies nobody.
template<typename T>
class StateHolder : public ProviderHolder
{
public:
    explicit StateHolder(T initial = T())
        : m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }
    void setValue(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT changed();
    }

private:
    T m_value;
};

// A plain holder of one service.
template<typename T>
class ServiceHolder : public ProviderHolder
{
public:
    explicit ServiceHolder(std::unique_ptr<T> service)
        : m_service(std::move(service))
    {
    }

    T *service() const { return m_service.get(); }

private:
    std::unique_ptr<T> m_service;
};

// A future holder: the cached result of one asynchronous computation, loading until it ends.
// Invalidating it (or a holder it watches) makes a new one that computes again.
template<typename T>
class FutureHolder : public ProviderHolder
{
public:
    using Compute = QCoro::Task<T> (*)(ProviderRef);

    FutureHolder(ProviderRef ref, Compute compute) { run(std::move(ref), compute); }

    const AsyncValue<T> &state() const { return m_state; }

private:
    QCoro::Task<void> run(ProviderRef ref, Compute compute)
    {
        QPointer<FutureHolder> self(this);
        try {
            T result = co_await compute(std::move(ref));
            if (!stillActive(self))
                co_return;
            self->publish(AsyncValue<T>::data(std::move(result)));
        } catch (...) {
            if (!stillActive(self))
                co_return;
            self->publish(AsyncValue<T>::error(std::current_exception()));
        }
    }

    void publish(AsyncValue<T> state)
    {
        m_state = std::move(state);
        Q_EMIT changed();
    }

    AsyncValue<T> m_state = AsyncValue<T>::loading();
};
