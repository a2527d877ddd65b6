#include "episode_detail_screen_state.h"

#include "models/media_status.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"
#include "utils/episode_code.h"
#include "utils/web_address.h"
#include "widgets/media/media_display.h"

#include <QRegularExpression>

ZERLITH_LOGGER(lcEpisodeDetail, "episode_detail_screen")

EpisodeDetailScreenState::EpisodeDetailScreenState(QObject *parent)
    : ScreenState(parent)
    , m_context(new ProcessingScreenContext(this))
{
}

EpisodeDetailScreenState::~EpisodeDetailScreenState()
{
    // A dialog still open is answered "no"; the page's QML is going too.
    if (m_context) {
        m_context->blockSignals(true);
        m_context->close();
    }
}

void EpisodeDetailScreenState::close()
{
    if (m_context)
        m_context->close();
}

bool EpisodeDetailScreenState::canProcessAgain() const
{
    if (!m_media || MediaProcessingService::isUnderWay(m_media->id()))
        return false;
    const MediaStatus status = mediaStatus(*m_media);
    const bool hasSource
        = !m_media->magnetLink().value_or(QString()).isEmpty() || !m_media->torrentFile().value_or(QString()).isEmpty();
    return hasSource && (status == MediaStatus::error || status == MediaStatus::ready);
}

void EpisodeDetailScreenState::processAgain()
{
    if (canProcessAgain())
        processRecordAgain(QPointer<EpisodeDetailScreenState>(this), *m_media);
}

QCoro::Task<void> EpisodeDetailScreenState::processRecordAgain(QPointer<EpisodeDetailScreenState> self, Media media)
{
    const QPointer<ProcessingScreenContext> context = self->m_context;
    const QPointer<ProviderContainer> scope = self->container();
    auto &records = PocketBaseService::instance().pb();
    try {
        // The page may hold a copy made for it: the run needs the stored record.
        co_await MediaProcessingServiceHelper::processStoredRecord(context, scope, media.id());
        const auto after = co_await records.collection(QStringLiteral("media")).getOne(media.id());
        if (!self)
            co_return;
        self->m_media = Media::fromJson(after.data());
        Q_EMIT self->mediaChanged();
        Q_EMIT self->informationChanged();
    } catch (const std::exception &e) {
        qCDebug(lcEpisodeDetail).noquote() << "record" << media.id() << "could not be processed again:" << e.what();
    } catch (...) {
        qCDebug(lcEpisodeDetail).noquote() << "record" << media.id() << "could not be processed again";
    }
}

void EpisodeDetailScreenState::attach()
{
    m_genreNames = container()->watch(genreNamesProvider);
    connect(m_genreNames.watch(), &ProviderWatch::changed, this, &EpisodeDetailScreenState::informationChanged);
    // The record may have come first: its genre is read again with the names.
    Q_EMIT informationChanged();
}

QVariant EpisodeDetailScreenState::mediaValue() const
{
    return m_media ? QVariant::fromValue(*m_media) : QVariant();
}

void EpisodeDetailScreenState::setMediaValue(const QVariant &value)
{
    if (const auto media = MediaDisplay::fromVariant(value))
        setMedia(*media);
}

void EpisodeDetailScreenState::setMedia(const Media &media)
{
    if (m_media)
        return; // one record per screen
    m_media = media;
    Q_EMIT mediaChanged();
    Q_EMIT informationChanged();
}

QString EpisodeDetailScreenState::seriesTitleOf(const QString &title)
{
    // Episode rows are titled "<series> - S01E02 - <episode>": the series is what comes before
    // the first dash that leads to a code (numbers of two digits or more, as the parser reads them).
    static const QRegularExpression series(QStringLiteral("^(.+?)\\s*-\\s*S[0-9]{2,}E[0-9]{2,}"));
    const auto match = series.match(title);
    return match.hasMatch() ? match.captured(1).trimmed() : title;
}

QString EpisodeDetailScreenState::episodeTitleOf(const Media &media)
{
    const auto code = EpisodeCode::find(media.imdbId().value_or(QString()), EpisodeCode::Start::AfterDash);
    return code ? code->text() : media.title();
}

QString EpisodeDetailScreenState::formatRuntime(const QString &runtime)
{
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    if (!whole.match(runtime).hasMatch())
        return runtime;
    bool ok = false;
    const qlonglong minutes = runtime.toLongLong(&ok);
    if (!ok)
        return runtime;
    const qlonglong hours = minutes / 60;
    const qlonglong rest = minutes % 60;
    if (hours == 0)
        return QString::number(rest) + QStringLiteral("min");
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) + QStringLiteral("min");
}

QString EpisodeDetailScreenState::seriesTitle() const
{
    return m_media ? seriesTitleOf(m_media->title()) : QString();
}

QString EpisodeDetailScreenState::episodeTitle() const
{
    return m_media ? episodeTitleOf(*m_media) : QString();
}

QString EpisodeDetailScreenState::backgroundUrl() const
{
    return m_media ? MediaDisplay::background(*m_media) : QString();
}

QString EpisodeDetailScreenState::badgeText() const
{
    if (!m_media || mediaStatus(*m_media) == MediaStatus::ready)
        return {};
    return isProcessing() ? QStringLiteral("EN COURS") : QStringLiteral("ERREUR");
}

bool EpisodeDetailScreenState::canPlay() const
{
    return m_media && mediaStatus(*m_media) == MediaStatus::ready
        && WebAddress::isHttp(m_media->debridServiceId().value_or(QString()));
}

bool EpisodeDetailScreenState::isProcessing() const
{
    return m_media && mediaStatus(*m_media) == MediaStatus::processing;
}

QString EpisodeDetailScreenState::unavailableText() const
{
    return isProcessing() ? QStringLiteral("En cours de traitement...") : QStringLiteral("Erreur lors du traitement");
}

QString EpisodeDetailScreenState::overview() const
{
    return m_media ? m_media->overview().value_or(QString()) : QString();
}

QVariantList EpisodeDetailScreenState::information() const
{
    QVariantList rows;
    if (!m_media)
        return rows;
    // The backend keeps an unset number as 0: no year, no rating.
    if (m_media->year().value_or(0) > 0)
        rows.append(MediaDisplay::detailRow(QStringLiteral("Année"), QString::number(*m_media->year())));
    if (const QString genre = m_media->genre().value_or(QString()); !genre.isEmpty()) {
        // A genre text of TMDb's numbers shows their names.
        const QString type = m_media->type().value_or(QStringLiteral("movie"));
        rows.append(
            MediaDisplay::detailRow(QStringLiteral("Genre"), m_genreNames ? m_genreNames->shown(genre, type) : genre));
    }
    if (!m_media->runtime().value_or(QString()).isEmpty())
        rows.append(MediaDisplay::detailRow(QStringLiteral("Durée"), formatRuntime(*m_media->runtime())));
    if (m_media->imdbRating().value_or(0) > 0)
        rows.append(MediaDisplay::detailRow(
            QStringLiteral("Note IMDb"), MediaDisplay::decimalText(*m_media->imdbRating()) + QStringLiteral("/10")));
    return rows;
}
