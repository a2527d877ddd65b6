#pragma once

#include "providers/search_provider.h"
#include "state/screen_state.h"

#include <QtQml/qqmlregistration.h>

// The search bar's own state: the pause after what the user types, and the focus to give back
// after a search is submitted. The search itself (queries, results, library-only) lives in the
// search holder, so it survives a bar made afresh.
class SearchBarState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool fieldFocused MEMBER m_fieldFocused NOTIFY fieldFocusedChanged)
    Q_PROPERTY(QString submittedQuery READ submittedQuery NOTIFY searchChanged)
    Q_PROPERTY(bool libraryOnly READ libraryOnly NOTIFY searchChanged)
    Q_PROPERTY(int cursorDelay READ cursorDelay CONSTANT)

public:
    explicit SearchBarState(QObject *parent = nullptr);

    QString submittedQuery() const;
    bool libraryOnly() const;
    int cursorDelay() const;
    bool debouncePending() const { return m_debounce.isPending(); }

    // The text a new bar starts with: the submitted query, else the one last typed.
    Q_INVOKABLE QString initialText() const;
    // Each change the user makes to the field's text (never a change made by the program).
    Q_INVOKABLE void textEdited(const QString &text);
    // Enter.
    Q_INVOKABLE void submit(const QString &text);
    // The close button.
    Q_INVOKABLE void close();
    Q_INVOKABLE void setLibraryOnly(bool libraryOnly);

Q_SIGNALS:
    void fieldFocusedChanged();
    void searchChanged();
    // The field had the focus when the search was submitted: give it back after the next frame.
    void refocusRequested();

protected:
    void attach() override;

private:
    SearchNotifier *notifier() const { return m_search.get(); }
    void submitNow(const QString &text);

    Watched<SearchNotifier> m_search;
    SearchDebounce m_debounce;
    bool m_fieldFocused = false;
};
