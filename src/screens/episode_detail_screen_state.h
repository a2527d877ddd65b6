#pragma once

#include "models/media.h"
#include "providers/genre_names_provider.h"
#include "screens/media_processing_service_helper.h"
#include "state/screen_state.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of the page of one episode row: the record exactly as it was handed over, with the
// series title, the episode code, the status badge, the action and the facts.
class EpisodeDetailScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant media READ mediaValue WRITE setMediaValue NOTIFY mediaChanged)
    Q_PROPERTY(QString seriesTitle READ seriesTitle NOTIFY mediaChanged)
    Q_PROPERTY(QString episodeTitle READ episodeTitle NOTIFY mediaChanged)
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY mediaChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY mediaChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY mediaChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY mediaChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY mediaChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY mediaChanged)
    Q_PROPERTY(QVariantList information READ information NOTIFY informationChanged)
    // A failed record, or a ready one whose link may have died, with a torrent to process again.
    Q_PROPERTY(bool canProcessAgain READ canProcessAgain NOTIFY mediaChanged)
    Q_PROPERTY(ProcessingScreenContext *context READ context CONSTANT)

public:
    explicit EpisodeDetailScreenState(QObject *parent = nullptr);
    ~EpisodeDetailScreenState() override;

    QVariant mediaValue() const;
    void setMediaValue(const QVariant &value);
    void setMedia(const Media &media);

    QString seriesTitle() const;
    QString episodeTitle() const;
    QString backgroundUrl() const;
    // "EN COURS", "ERREUR", or empty for a ready record.
    QString badgeText() const;
    bool canPlay() const;
    bool isProcessing() const;
    QString unavailableText() const;
    QString overview() const;
    // Label and value rows of "Informations".
    QVariantList information() const;
    bool canProcessAgain() const;
    ProcessingScreenContext *context() const { return m_context; }

    // "Traiter à nouveau": the record is processed again through the processing prompt; the page
    // then shows the record as the backend holds it.
    Q_INVOKABLE void processAgain();
    // The page left the navigation: nothing more is shown, a dialog still open answers "no".
    Q_INVOKABLE void close();

    static QString seriesTitleOf(const QString &title);
    static QString episodeTitleOf(const Media &media);
    // "45" -> "45min", "120" -> "2h 0min"; any other text as stored.
    static QString formatRuntime(const QString &runtime);

Q_SIGNALS:
    void mediaChanged();
    void informationChanged();

protected:
    void attach() override;

private:
    static QCoro::Task<void> processRecordAgain(QPointer<EpisodeDetailScreenState> self, Media media);

    std::optional<Media> m_media;
    QPointer<ProcessingScreenContext> m_context;
    Watched<GenreNamesHolder> m_genreNames;
};
