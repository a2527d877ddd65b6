#pragma once

#include "models/media.h"
#include "providers/genre_names_provider.h"
#include "providers/media_provider.h"
#include "screens/media_processing_service_helper.h"
#include "state/screen_state.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of the page of one library record. A series or anime header only hands over to the
// series screen; a movie shows the record as the library list currently publishes it, with its
// primary action (play, start processing, or why neither), and offers the processing of a stored
// torrent by itself once, after the page is first drawn.
class MediaDetailScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    // The record given to the screen (a Media).
    Q_PROPERTY(QVariant media READ mediaValue WRITE setMediaValue NOTIFY mediaChanged)
    Q_PROPERTY(bool handsOver READ handsOver NOTIFY mediaChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY mediaChanged)

    // The shown record and what the page makes of it.
    Q_PROPERTY(QVariant shownMedia READ shownMediaValue NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY shownChanged)
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY shownChanged)
    Q_PROPERTY(QStringList chips READ chips NOTIFY shownChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY shownChanged)
    // The wire text of the shown record's MediaStatus ("unknown" for any other); the page asks the
    // Theme for its colour.
    Q_PROPERTY(QString status READ status NOTIFY shownChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY shownChanged)
    Q_PROPERTY(Action action READ action NOTIFY shownChanged)
    Q_PROPERTY(QString actionText READ actionText NOTIFY shownChanged)
    // A ready record whose link may have died: "Traiter à nouveau" beside Play.
    Q_PROPERTY(bool canProcessAgain READ canProcessAgain NOTIFY shownChanged)
    Q_PROPERTY(QVariantList technicalDetails READ technicalDetails NOTIFY shownChanged)
    Q_PROPERTY(QVariantList details READ details NOTIFY detailsChanged)

    Q_PROPERTY(ProcessingScreenContext *context READ context CONSTANT)
    Q_PROPERTY(bool autoProcessChecked READ autoProcessChecked NOTIFY autoProcessChanged)
    Q_PROPERTY(bool autoProcessStarted READ autoProcessStarted NOTIFY autoProcessChanged)

public:
    enum class Action { Play, Process, Processing, NotAvailable };
    Q_ENUM(Action)

    explicit MediaDetailScreenState(QObject *parent = nullptr);
    ~MediaDetailScreenState() override;

    QVariant mediaValue() const;
    void setMediaValue(const QVariant &value);
    void setMedia(const Media &media);

    bool handsOver() const;
    QString loadingText() const;

    const std::optional<Media> &shown() const { return m_shown; }
    QVariant shownMediaValue() const;
    QString title() const;
    QString logoUrl() const;
    QString backgroundUrl() const;
    QStringList chips() const;
    QString statusText() const;
    QString status() const;
    QString overview() const;
    Action action() const;
    QString actionText() const;
    bool canProcessAgain() const;
    QVariantList technicalDetails() const;
    QVariantList details() const;

    ProcessingScreenContext *context() const { return m_context; }
    bool autoProcessChecked() const { return m_autoProcessChecked; }
    bool autoProcessStarted() const { return m_autoProcessStarted; }

    // The "Process Torrent" button.
    Q_INVOKABLE void processTorrent();
    // After the first frame: the automatic processing prompt, at most once per screen.
    Q_INVOKABLE void checkAndTriggerAutoProcess();
    // True the first time only: the hand-over to the series screen runs once.
    Q_INVOKABLE bool takeHandOver();
    // The page left the navigation: nothing more is shown, a dialog still open answers "no".
    Q_INVOKABLE void close();

    static bool canPlay(const Media &media);
    // A record that nothing of this process works on: a failed one with a source, else one
    // without a debrid id, with a stored torrent when it is not ready, with a magnet link only
    // when it was left "processing".
    static bool canProcess(const Media &media);
    // A ready record with a source: its link is replaced by the processing of its torrent again.
    static bool canProcessAgain(const Media &media);
    // The conditions of the automatic prompt: a stored torrent, no debrid id, status "processing",
    // and no run of this process on it.
    static bool awaitsProcessing(const Media &media);
    static Action actionFor(const Media &media);

Q_SIGNALS:
    void mediaChanged();
    void shownChanged();
    void detailsChanged();
    void autoProcessChanged();

protected:
    void attach() override;

private:
    void updateShown();
    static QCoro::Task<void> autoProcessTorrent(
        QPointer<MediaDetailScreenState> self, QPointer<ProviderContainer> scope, Media given);

    std::optional<Media> m_media;
    std::optional<Media> m_shown;
    Watched<MediaNotifier> m_library;
    Watched<GenreNamesHolder> m_genreNames;
    QPointer<ProcessingScreenContext> m_context;
    bool m_autoProcessChecked = false;
    bool m_autoProcessStarted = false;
    bool m_handedOver = false;
};
