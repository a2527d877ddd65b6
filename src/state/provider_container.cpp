#include "provider_container.h"

#include "utils/logging.h"

#include <QTimer>

ZERLITH_LOGGER(lcState, "state")

ProviderWatch::ProviderWatch(ProviderContainer *container, QString key, ProviderOptions options, Creator creator)
    : m_container(container)
    , m_key(std::move(key))
    , m_options(options)
    , m_creator(std::move(creator))
{
    m_container->addWatcher(m_key);
    connect(m_container, &ProviderContainer::holderDropped, this, [this](const QString &key) {
        if (key != m_key)
            return;
        if (m_holder)
            disconnect(m_holder, nullptr, this, nullptr);
        m_holder = nullptr;
        Q_EMIT changed();
    });
    attach();
}

ProviderWatch::~ProviderWatch()
{
    if (m_container)
        m_container->removeWatcher(m_key);
}

void ProviderWatch::attach()
{
    if (!m_container)
        return;
    m_holder = m_container->obtain(m_key, m_options, m_creator);
    connect(m_holder, &ProviderHolder::changed, this, &ProviderWatch::changed, Qt::UniqueConnection);
}

ProviderHolder *ProviderWatch::holder()
{
    if (!m_holder)
        attach();
    return m_holder;
}

ProviderContainer::ProviderContainer(QObject *parent)
    : QObject(parent)
{
}

ProviderContainer::~ProviderContainer()
{
    // Holders go with their scope; nobody is told, since every watcher goes with it too.
    const auto entries = std::exchange(m_entries, {});
    for (const auto &entry : entries)
        delete entry.holder;
}

ProviderHolder *ProviderContainer::obtain(
    const QString &key, const ProviderOptions &options, const ProviderWatch::Creator &creator)
{
    auto found = m_entries.find(key);
    if (found != m_entries.end() && found->holder)
        return found->holder;

    if (found == m_entries.end())
        found = m_entries.insert(key, Entry{nullptr, options, 0, {}});
    qCDebug(lcState).noquote() << "creating" << key;
    ProviderHolder *holder = creator(ProviderRef(this, key));
    // The factory may have read other holders, which can rehash the table.
    found = m_entries.find(key);
    found->holder = holder;
    found->options = options;
    holder->setParent(this);
    connect(holder, &ProviderHolder::changed, this, [this, key] { onHolderChanged(key); });
    if (options.autoDispose && found->watchers == 0)
        scheduleDisposeCheck(key);
    return holder;
}

void ProviderContainer::invalidate(const QString &key)
{
    if (m_entries.contains(key))
        drop(key);
}

void ProviderContainer::setCurrentUserId(const QString &userId)
{
    if (userId == m_userId)
        return;
    m_userId = userId;
    QStringList perUser;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it->options.perUser)
            perUser.append(it.key());
    for (const auto &key : perUser)
        drop(key);
}

void ProviderContainer::addDependency(const QString &dependent, const QString &dependency)
{
    auto found = m_entries.find(dependent);
    if (found == m_entries.end() || dependent == dependency)
        return;
    if (found->dependencies.contains(dependency))
        return;
    found->dependencies.insert(dependency);
    m_dependents[dependency].insert(dependent);
    addWatcher(dependency);
}

void ProviderContainer::drop(const QString &key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    Entry entry = *found;
    m_entries.erase(found);
    qCDebug(lcState).noquote() << "dropping" << key;

    for (const auto &dependency : entry.dependencies) {
        m_dependents[dependency].remove(key);
        removeWatcher(dependency);
    }
    if (entry.holder) {
        entry.holder->m_dropped = true;
        entry.holder->disconnect(this);
        // Its coroutines may still be suspended: they find it gone when they resume.
        entry.holder->deleteLater();
    }
    // Watchers that still want it get a new one on their next read.
    if (entry.watchers > 0)
        m_entries.insert(key, Entry{nullptr, entry.options, entry.watchers, {}});
    Q_EMIT holderDropped(key);
    onHolderChanged(key);
}

void ProviderContainer::onHolderChanged(const QString &key)
{
    const auto dependents = m_dependents.value(key);
    for (const auto &dependent : dependents)
        drop(dependent);
}

void ProviderContainer::addWatcher(const QString &key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        found = m_entries.insert(key, Entry{});
    ++found->watchers;
}

void ProviderContainer::removeWatcher(const QString &key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    --found->watchers;
    if (found->watchers > 0)
        return;
    if (!found->holder) {
        m_entries.erase(found);
        return;
    }
    if (found->options.autoDispose)
        scheduleDisposeCheck(key);
}

void ProviderContainer::scheduleDisposeCheck(const QString &key)
{
    // Like the end of a frame: a watcher that comes back before then keeps the holder.
    QTimer::singleShot(0, this, [this, key] {
        const auto found = m_entries.constFind(key);
        if (found != m_entries.constEnd() && found->holder && found->watchers == 0 && found->options.autoDispose)
            drop(key);
    });
}
