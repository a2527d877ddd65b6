#include "media_detail_screen_state.h"

#include "models/media_status.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"
#include "utils/web_address.h"
#include "widgets/media/media_display.h"

ZERLITH_LOGGER(lcMovieDetail, "media_detail_screen")

namespace {

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

bool hasNoDebridId(const std::optional<QString> &id)
{
    if (!id)
        return true;
    const QString trimmed = id->trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("null");
}

} // namespace

MediaDetailScreenState::MediaDetailScreenState(QObject *parent)
    : ScreenState(parent)
    , m_context(new ProcessingScreenContext(this))
{
}

MediaDetailScreenState::~MediaDetailScreenState()
{
    // A dialog still open is answered "no" before anything of this state goes; the page's QML is
    // going too, so it hears nothing of it.
    if (m_context) {
        m_context->blockSignals(true);
        m_context->close();
    }
}

QVariant MediaDetailScreenState::mediaValue() const
{
    return m_media ? QVariant::fromValue(*m_media) : QVariant();
}

void MediaDetailScreenState::setMediaValue(const QVariant &value)
{
    if (const auto media = MediaDisplay::fromVariant(value))
        setMedia(*media);
    else if (value.isValid())
        qCDebug(lcMovieDetail) << "the detail screen needs a media record";
}

void MediaDetailScreenState::setMedia(const Media &media)
{
    if (m_media) {
        qCDebug(lcMovieDetail) << "a detail screen shows one record; the new one is ignored";
        return;
    }
    m_media = media;
    Q_EMIT mediaChanged();
    updateShown();
}

void MediaDetailScreenState::attach()
{
    m_library = container()->watch(mediaProvider);
    connect(m_library.watch(), &ProviderWatch::changed, this, &MediaDetailScreenState::updateShown);
    m_genreNames = container()->watch(genreNamesProvider);
    connect(m_genreNames.watch(), &ProviderWatch::changed, this, &MediaDetailScreenState::detailsChanged);
    updateShown();
}

void MediaDetailScreenState::updateShown()
{
    if (!m_media)
        return;
    std::optional<Media> shown = m_media;
    if (m_library && m_library->state().hasValue()) {
        for (const auto &item : m_library->state().value()) {
            if (item.id() == m_media->id()) {
                shown = item;
                break;
            }
        }
    }
    m_shown = std::move(shown);
    Q_EMIT shownChanged();
    Q_EMIT detailsChanged();
}

bool MediaDetailScreenState::handsOver() const
{
    if (!m_media || !m_media->type())
        return false;
    return *m_media->type() == QLatin1String("serie") || *m_media->type() == QLatin1String("anime");
}

QString MediaDetailScreenState::loadingText() const
{
    return QStringLiteral("Chargement de ") + (m_media ? m_media->title() : QString()) + QStringLiteral("...");
}

QVariant MediaDetailScreenState::shownMediaValue() const
{
    return m_shown ? QVariant::fromValue(*m_shown) : QVariant();
}

QString MediaDetailScreenState::title() const
{
    return m_shown ? m_shown->title() : QString();
}

QString MediaDetailScreenState::logoUrl() const
{
    const QString logo = m_shown ? m_shown->fanartLogoUrl().value_or(QString()) : QString();
    return WebAddress::isHttp(logo) ? logo : QString();
}

QString MediaDetailScreenState::backgroundUrl() const
{
    return m_shown ? MediaDisplay::background(*m_shown) : QString();
}

QStringList MediaDetailScreenState::chips() const
{
    QStringList chips;
    if (!m_shown)
        return chips;
    // The backend keeps an unset number as 0: no year, no rating.
    if (m_shown->year().value_or(0) > 0)
        chips.append(QString::number(*m_shown->year()));
    if (m_shown->imdbRating().value_or(0) > 0)
        chips.append(QStringLiteral("⭐ ") + MediaDisplay::decimalText(*m_shown->imdbRating()));
    if (hasText(m_shown->runtime()))
        chips.append(*m_shown->runtime());
    return chips;
}

QString MediaDetailScreenState::statusText() const
{
    const QString status = m_shown ? m_shown->status() : QString();
    switch (mediaStatusFromText(status)) {
    case MediaStatus::ready:
        return QStringLiteral("Ready");
    case MediaStatus::processing:
        return QStringLiteral("Processing");
    case MediaStatus::error:
        return QStringLiteral("Error");
    case MediaStatus::unknown:
        break;
    }
    return status;
}

QString MediaDetailScreenState::status() const
{
    return mediaStatusText(m_shown ? mediaStatus(*m_shown) : MediaStatus::unknown);
}

QString MediaDetailScreenState::overview() const
{
    return m_shown ? m_shown->overview().value_or(QString()) : QString();
}

bool MediaDetailScreenState::canPlay(const Media &media)
{
    const QString link = media.debridServiceId().value_or(QString());
    return mediaStatus(media) == MediaStatus::ready && WebAddress::isHttp(link);
}

bool MediaDetailScreenState::canProcess(const Media &media)
{
    if (MediaProcessingService::isUnderWay(media.id()))
        return false;
    // A failed record keeps its failed job: it is processed again on the same record.
    if (mediaStatus(media) == MediaStatus::error)
        return hasText(media.torrentFile()) || hasText(media.magnetLink());
    if (!hasNoDebridId(media.debridServiceId()))
        return false;
    if (hasText(media.torrentFile()))
        return mediaStatus(media) != MediaStatus::ready;
    // A magnet record left "processing" without a job (its run ended with the program) is offered again.
    return hasText(media.magnetLink()) && mediaStatus(media) == MediaStatus::processing;
}

bool MediaDetailScreenState::canProcessAgain(const Media &media)
{
    return canPlay(media) && !MediaProcessingService::isUnderWay(media.id())
        && (hasText(media.torrentFile()) || hasText(media.magnetLink()));
}

bool MediaDetailScreenState::canProcessAgain() const
{
    return m_shown && canProcessAgain(*m_shown);
}

bool MediaDetailScreenState::awaitsProcessing(const Media &media)
{
    return hasText(media.torrentFile()) && hasNoDebridId(media.debridServiceId())
        && mediaStatus(media) == MediaStatus::processing && !MediaProcessingService::isUnderWay(media.id());
}

MediaDetailScreenState::Action MediaDetailScreenState::actionFor(const Media &media)
{
    if (canPlay(media))
        return Action::Play;
    if (canProcess(media))
        return Action::Process;
    if (mediaStatus(media) == MediaStatus::processing)
        return Action::Processing;
    return Action::NotAvailable;
}

MediaDetailScreenState::Action MediaDetailScreenState::action() const
{
    return m_shown ? actionFor(*m_shown) : Action::NotAvailable;
}

QString MediaDetailScreenState::actionText() const
{
    switch (action()) {
    case Action::Play:
        return QStringLiteral("Play");
    case Action::Process:
        return QStringLiteral("Process Torrent");
    case Action::Processing:
        return QStringLiteral("Processing...");
    case Action::NotAvailable:
        break;
    }
    return QStringLiteral("Not Available");
}

QVariantList MediaDetailScreenState::technicalDetails() const
{
    QVariantList rows;
    if (!m_shown)
        return rows;
    if (hasText(m_shown->debridServiceId()))
        rows.append(MediaDisplay::detailRow(QStringLiteral("Streaming URL"), *m_shown->debridServiceId()));
    if (hasText(m_shown->torrentFile()))
        rows.append(MediaDisplay::detailRow(QStringLiteral("Torrent File"), *m_shown->torrentFile()));
    rows.append(MediaDisplay::detailRow(QStringLiteral("Status"), m_shown->status()));
    rows.append(MediaDisplay::detailRow(QStringLiteral("Media ID"), m_shown->id()));
    return rows;
}

QVariantList MediaDetailScreenState::details() const
{
    QVariantList rows;
    if (!m_shown)
        return rows;
    // A genre text of TMDb's numbers shows their names.
    std::optional<QString> genre = m_shown->genre();
    if (hasText(genre) && m_genreNames)
        genre = m_genreNames->shown(*genre, m_shown->type().value_or(QStringLiteral("movie")));
    const std::pair<QString, std::optional<QString>> fields[] = {
        {QStringLiteral("Director"), m_shown->director()},
        {QStringLiteral("Cast"), m_shown->actors()},
        {QStringLiteral("Genre"), genre},
        {QStringLiteral("IMDb ID"), m_shown->imdbId()},
    };
    for (const auto &[label, value] : fields) {
        if (hasText(value))
            rows.append(MediaDisplay::detailRow(label, *value));
    }
    return rows;
}

void MediaDetailScreenState::processTorrent()
{
    if (!m_shown)
        return;
    MediaProcessingServiceHelper::processTorrent(m_context, container(), *m_shown);
}

void MediaDetailScreenState::checkAndTriggerAutoProcess()
{
    if (m_autoProcessChecked || !m_media || handsOver())
        return;
    m_autoProcessChecked = true;
    Q_EMIT autoProcessChanged();
    // The given record, not the shown one; the fresh copy decides.
    if (!awaitsProcessing(*m_media))
        return;
    autoProcessTorrent(QPointer<MediaDetailScreenState>(this), container(), *m_media);
}

QCoro::Task<void> MediaDetailScreenState::autoProcessTorrent(
    QPointer<MediaDetailScreenState> self, QPointer<ProviderContainer> scope, Media given)
{
    try {
        // The record may have been submitted since the caller read it (from another page, or
        // another device): the prompt is judged on what the backend holds now.
        std::optional<Media> fresh;
        QPointer<MediaNotifier> library = scope ? scope->read(mediaProvider) : nullptr;
        if (library) {
            co_await library->refreshMedia(given.id());
            if (library) {
                for (const auto &item : library->unfilteredList()) {
                    if (item.id() == given.id())
                        fresh = item;
                }
            }
        }
        if (!fresh) {
            const auto record
                = co_await PocketBaseService::instance().pb().collection(QStringLiteral("media")).getOne(given.id());
            fresh = Media::fromJson(record.data());
        }
        if (!self)
            co_return;
        if (!awaitsProcessing(*fresh)) {
            qCDebug(lcMovieDetail).noquote() << "record" << given.id() << "needs no processing any more";
            co_return;
        }
        qCDebug(lcMovieDetail).noquote() << "processing is offered automatically for" << fresh->title();
        self->m_autoProcessStarted = true;
        Q_EMIT self->autoProcessChanged();
        co_await MediaProcessingServiceHelper::processTorrent(self->m_context, scope, *fresh);
    } catch (const std::exception &e) {
        qCDebug(lcMovieDetail).noquote() << "automatic processing failed:" << e.what();
    } catch (...) {
        qCDebug(lcMovieDetail) << "automatic processing failed";
    }
}

bool MediaDetailScreenState::takeHandOver()
{
    if (m_handedOver || !handsOver())
        return false;
    m_handedOver = true;
    return true;
}

void MediaDetailScreenState::close()
{
    if (m_context)
        m_context->close();
}
