#pragma once

#include "state/screen_state.h"
#include "screens/add_media/models/add_media_form_data.h"
#include "utils/magnet_link.h"

#include <QColor>
#include <QCoroTask>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The add-media screen's state: the TMDb search, the chosen result, season and episode, the
// source (a .torrent file and/or a magnet link), the five sections' open flags and the
// submission through the add-media service.
class AddMediaScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString magnetText READ magnetText WRITE setMagnetText NOTIFY formChanged)
    // The most characters the magnet field takes; a longer text is cut.
    Q_PROPERTY(int magnetLengthLimit READ magnetLengthLimit CONSTANT)

    Q_PROPERTY(bool isSearching READ isSearching NOTIFY formChanged)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY formChanged)
    // After a search: why it failed ("La recherche a échoué : ..."), or that TMDb found nothing;
    // "" otherwise.
    Q_PROPERTY(QString searchError READ searchError NOTIFY formChanged)
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY formChanged)
    // Rows of {title, posterUrl, typeLabel, typeKind ("movie", "anime", "serie"), year, overview}.
    Q_PROPERTY(QVariantList results READ results NOTIFY formChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY formChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY formChanged)
    Q_PROPERTY(QString selectedTmdbId READ selectedTmdbId NOTIFY formChanged)
    Q_PROPERTY(bool isMovie READ isMovie NOTIFY formChanged)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY formChanged)
    Q_PROPERTY(int selectedSeasonNumber READ selectedSeasonNumber NOTIFY formChanged) // -1: none
    Q_PROPERTY(int selectedEpisodeNumber READ selectedEpisodeNumber NOTIFY formChanged) // -1: none
    Q_PROPERTY(QString torrentFileName READ torrentFileName NOTIFY formChanged) // empty: none
    Q_PROPERTY(bool isValid READ isValid NOTIFY formChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)

    // The five sections: whether each is shown, open and completed, and its summary.
    Q_PROPERTY(bool resultsShown READ resultsShown NOTIFY formChanged)
    Q_PROPERTY(bool seasonShown READ seasonShown NOTIFY formChanged)
    Q_PROPERTY(bool episodeShown READ episodeShown NOTIFY formChanged)
    Q_PROPERTY(bool sourceShown READ sourceShown NOTIFY formChanged)
    Q_PROPERTY(QVariantList openSections READ openSections NOTIFY sectionsChanged)
    Q_PROPERTY(QVariantList completedSections READ completedSections NOTIFY formChanged)
    Q_PROPERTY(QStringList summaries READ summaries NOTIFY formChanged)
    Q_PROPERTY(QString sourceHeading READ sourceHeading NOTIFY formChanged)

public:
    enum Section { SearchSection, ResultsSection, SeasonSection, EpisodeSection, SourceSection, SectionCount };
    Q_ENUM(Section)

    explicit AddMediaScreenState(QObject *parent = nullptr);

    const AddMediaFormData &formData() const { return m_form; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString magnetText() const { return m_form.magnetLink(); }
    void setMagnetText(const QString &text);
    static constexpr int magnetLimit = MagnetLink::maxLength;
    static int magnetLengthLimit() { return magnetLimit; }
    // The clipboard's text cut to `room` characters, for a paste into the magnet field.
    Q_INVOKABLE static QString clipboardText(int room);

    bool isSearching() const { return m_form.isSearching(); }
    bool hasResults() const { return !m_form.searchResults().isEmpty(); }
    QVariantList results() const;
    const QString &searchError() const { return m_searchError; }
    QString noResultsText() const;
    int selectedIndex() const;
    bool hasSelection() const { return m_form.selectedMedia().has_value(); }
    QString selectedTmdbId() const;
    bool isMovie() const { return m_form.isMovie(); }
    bool isSeries() const { return m_form.isSeries(); }
    int selectedSeasonNumber() const { return m_form.selectedSeasonNumber().value_or(-1); }
    int selectedEpisodeNumber() const { return m_form.selectedEpisodeNumber().value_or(-1); }
    QString torrentFileName() const;
    bool isValid() const { return m_form.isValid(); }
    bool isSubmitting() const { return m_form.isSubmitting(); }
    bool canSubmit() const { return isValid() && !isSubmitting(); }

    bool resultsShown() const { return hasResults(); }
    bool seasonShown() const { return isSeries(); }
    bool episodeShown() const { return isSeries() && m_form.selectedSeasonNumber().has_value(); }
    bool sourceShown() const;
    QVariantList openSections() const;
    QVariantList completedSections() const;
    QStringList summaries() const;
    QString sourceHeading() const;
    bool isOpen(Section section) const { return m_open[section]; }

    Q_INVOKABLE void searchMedia();
    // The failed search's query once more, whatever the field holds now.
    Q_INVOKABLE void retrySearch();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void selectMedia(int index);
    Q_INVOKABLE void selectSeason(int seasonNumber, const QVariantMap &season);
    Q_INVOKABLE void selectEpisode(int episodeNumber, const QVariantMap &episode);
    Q_INVOKABLE void toggleSection(int section);
    // The open-file dialog's answer: the chosen files (the first is taken), none when it held none.
    Q_INVOKABLE void torrentFilesChosen(const QList<QUrl> &files);
    Q_INVOKABLE void torrentPickFailed(const QString &errorText);
    // What the diagnostic dialog gave, for the debug log only.
    Q_INVOKABLE void logDiagnosticPick(const QList<QUrl> &files, const QString &errorText = {});
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void searchTextChanged();
    void formChanged();
    void sectionsChanged();
    void snackBar(const QString &message, const QColor &colour);
    // The debrid service refused the key, or there is none: the screen offers the settings.
    void settingsNeeded(const QString &message);
    // The add succeeded: the screen closes itself when it is shown.
    void closeRequested();

protected:
    void attach() override { }

private:
    void setForm(AddMediaFormData form);
    void setOpen(Section section, bool open);
    void startSearch(const QString &query);
    QCoro::Task<void> runSearch(QString query);
    QCoro::Task<void> runSubmission();

    AddMediaFormData m_form;
    QString m_searchText;
    bool m_open[SectionCount] = {true, false, false, false, false};
    // Each search takes the next number; only the answer of the newest one fills the list.
    quint64 m_searchGeneration = 0;
    // The query of the last search that ended, and how: failed (m_searchError), or answered.
    QString m_searchedQuery;
    QString m_searchError;
    bool m_searchAnswered = false;
};
