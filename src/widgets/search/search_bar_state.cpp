#include "search_bar_state.h"

#include "app/timings.h"

SearchBarState::SearchBarState(QObject *parent)
    : ScreenState(parent)
{
    connect(&m_debounce, &SearchDebounce::submitted, this, &SearchBarState::submitNow);
    connect(&m_debounce, &SearchDebounce::cleared, this, [this] {
        if (notifier())
            notifier()->clearSearch();
    });
}

void SearchBarState::attach()
{
    m_search = container()->watch(searchProvider);
    connect(m_search.watch(), &ProviderWatch::changed, this, &SearchBarState::searchChanged);
    Q_EMIT searchChanged();
}

QString SearchBarState::submittedQuery() const
{
    return notifier() ? notifier()->submittedQuery() : QString();
}

bool SearchBarState::libraryOnly() const
{
    return notifier() && notifier()->libraryOnly();
}

int SearchBarState::cursorDelay() const
{
    return int(Timings::current().searchCursorDelay.count());
}

QString SearchBarState::initialText() const
{
    if (!notifier())
        return {};
    const QString submitted = notifier()->submittedQuery();
    return submitted.isEmpty() ? notifier()->currentQuery() : submitted;
}

void SearchBarState::textEdited(const QString &text)
{
    if (notifier())
        notifier()->updateCurrentQuery(text);
    m_debounce.textChanged(text);
}

void SearchBarState::submit(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_debounce.cancel();
        if (notifier())
            notifier()->clearSearch();
        return;
    }
    m_debounce.enterPressed(text);
}

void SearchBarState::submitNow(const QString &text)
{
    if (!notifier())
        return;
    const bool hadFocus = m_fieldFocused;
    notifier()->submit(text);
    if (hadFocus)
        Q_EMIT refocusRequested();
}

void SearchBarState::close()
{
    m_debounce.cancel();
    if (notifier())
        notifier()->clearSearch();
}

void SearchBarState::setLibraryOnly(bool libraryOnly)
{
    if (notifier())
        notifier()->setLibraryOnly(libraryOnly);
}
