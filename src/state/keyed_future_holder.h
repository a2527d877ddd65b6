#pragma once

#include "provider_container.h"

// A future holder of a family: the cached result of one asynchronous computation for one key,
// loading until it ends. Invalidating it makes a new one that computes again; the computation of
// a dropped holder publishes nothing, so a superseded result never replaces a newer one.
template<typename T, typename Arg>
class KeyedFutureHolder : public ProviderHolder
{
public:
    using Compute = QCoro::Task<T> (*)(ProviderRef, Arg);

    KeyedFutureHolder(ProviderRef ref, Arg arg, Compute compute) { run(std::move(ref), std::move(arg), compute); }

    const AsyncValue<T> &state() const { return m_state; }

private:
    QCoro::Task<void> run(ProviderRef ref, Arg arg, Compute compute)
    {
        QPointer<KeyedFutureHolder> self(this);
        std::exception_ptr failure;
        try {
            T result = co_await compute(std::move(ref), std::move(arg));
            if (!stillActive(self))
                co_return;
            self->publish(AsyncValue<T>::data(std::move(result)));
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        if (stillActive(self))
            self->publish(AsyncValue<T>::error(failure));
    }

    void publish(AsyncValue<T> state)
    {
        m_state = std::move(state);
        Q_EMIT changed();
    }

    AsyncValue<T> m_state = AsyncValue<T>::loading();
};
