/*
 * Starts the processing of one record from a screen, as coroutines. confirm() puts a
 * PendingConfirmation into the ProcessingScreenContext and suspends until answer(), close(),
 * destruction or a newer question settles it. processTorrent() then runs MediaProcessingService,
 * reloads the library list and reports in snack bars. The context and the provider scope are held
 * through QPointer, so each step after a co_await checks them again instead of assuming the screen
 * or the library outlived the wait. processStoredRecord() first reads a fresh copy of the record
 * from the "media" collection, then hands it to processTorrent().
 */
#include "screens/media_processing_service_helper.h"

#include "providers/media_provider.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"

#include <QCoroSignal>

#include <algorithm>
#include <utility>

ZERLITH_LOGGER(lcConfirmation, "media_processing_helper")

namespace {

using Tone = ProcessingScreenContext::Tone;
// Snack bar durations in milliseconds, passed to showSnackBar as durationMs.
constexpr int startedMessageDuration = 3000;
constexpr int outcomeMessageDuration = 4000;

// The library list of the scope as it is now; none when the scope or its list is gone.
MediaNotifier *currentLibrary(const QPointer<ProviderContainer> &scope)
{
    // Gives null when the scope is gone or holds no mediaProvider, so callers after a co_await
    // just skip the reload.
    if (!scope || !scope->exists(mediaProvider))
        return nullptr;
    return scope->read(mediaProvider);
}

void report(const QPointer<ProcessingScreenContext> &context, const QString &text, Tone tone, int duration)
{
    // A closed or destroyed context drops the message, so the late outcome of a run never reaches
    // a page that has left.
    if (context && context->isShown())
        context->showSnackBar(text, tone, duration);
}

} // namespace

void PendingConfirmation::settle(bool yes)
{
    // Only the first settle counts and settled fires at most once, so the coroutine waiting on it
    // resumes once with the first answer.
    if (m_settled)
        return;
    m_settled = true;
    m_answer = yes;
    Q_EMIT settled();
}

ProcessingScreenContext::ProcessingScreenContext(QObject *parent)
    : QObject(parent)
{
}

ProcessingScreenContext::~ProcessingScreenContext()
{
    // Settles the question directly instead of through settlePending, so a dying object emits no
    // askingChanged or withdrawal; the waiting confirm() still resumes with false.
    m_closed = true;
    if (auto pending = std::exchange(m_pending, nullptr))
        pending->settle(false);
}

void ProcessingScreenContext::close()
{
    m_closed = true;
    settlePending(false);
}

QCoro::Task<bool> ProcessingScreenContext::confirm(
    QPointer<ProcessingScreenContext> context, QString title, QString text, QString cancelText, QString acceptText)
{
    // A closed or gone context answers "no" at once, and no dialog is shown.
    if (!context || context->m_closed)
        co_return false;
    // Shared ownership: the coroutine frame keeps the question alive after the context drops its
    // copy on settling or destruction.
    auto pending = std::make_shared<PendingConfirmation>();
    if (context->m_pending) {
        // One dialog at a time: a newer question replaces an older one, which counts as "no".
        context->settlePending(false);
        Q_EMIT context->confirmationWithdrawn();
    }
    context->m_pending = pending;
    Q_EMIT context->askingChanged();
    Q_EMIT context->confirmationRequested(title, text, cancelText, acceptText);
    // The check is needed when a handler of the emits above settles the question synchronously,
    // for example QML answering at once; waiting for settled after that would never resume.
    if (!pending->isSettled())
        co_await qCoro(pending.get(), &PendingConfirmation::settled);
    co_return pending->answer();
}

void ProcessingScreenContext::showSnackBar(const QString &text, Tone tone, int durationMs)
{
    Q_EMIT snackBarRequested(text, tone, durationMs);
}

void ProcessingScreenContext::answer(bool yes)
{
    settlePending(yes);
}

void ProcessingScreenContext::settlePending(bool yes)
{
    // m_pending is cleared before any signal, so isAsking() already reads false in askingChanged
    // handlers and a re-entrant answer() finds nothing to settle.
    auto pending = std::exchange(m_pending, nullptr);
    if (!pending)
        return;
    // Only a closed context turns the settling into a withdrawal; an ordinary answer() emits no
    // confirmationWithdrawn.
    const bool withdrawn = m_closed;
    Q_EMIT askingChanged();
    if (withdrawn)
        Q_EMIT confirmationWithdrawn();
    // Last: the waiting call resumes inside this.
    pending->settle(yes);
}

QString MediaProcessingServiceHelper::confirmationText(const QString &title)
{
    return QStringLiteral("Do you want to process the torrent for \"") + title
        + QStringLiteral("\"?\n\nThis will upload the torrent to AllDebrid and may take a few minutes.");
}

MediaProcessingService::StatusCallback MediaProcessingServiceHelper::libraryRefresher(QPointer<ProviderContainer> scope)
{
    // The list is looked up when the callback runs, not when it is made, because the pipeline may
    // call it long after the screen has gone.
    return [scope](const QString &mediaId) {
        MediaNotifier *library = currentLibrary(scope);
        if (!library) {
            qCDebug(lcConfirmation).noquote() << "record" << mediaId << "is ready; no library to refresh";
            return;
        }
        const auto &all = library->unfilteredList();
        // refreshMedia is called only for an id that the unfiltered list still contains.
        const bool held = std::any_of(all.begin(), all.end(), [&](const Media &m) { return m.id() == mediaId; });
        if (!held) {
            qCDebug(lcConfirmation).noquote() << "record" << mediaId << "is no longer in the library";
            return;
        }
        library->refreshMedia(mediaId);
    };
}

QCoro::Task<void> MediaProcessingServiceHelper::processTorrent(
    QPointer<ProcessingScreenContext> context, QPointer<ProviderContainer> scope, Media media)
{
    try {
        const bool confirmed = co_await ProcessingScreenContext::confirm(context, QStringLiteral("Process Torrent"),
            confirmationText(media.title()), QStringLiteral("Cancel"), QStringLiteral("Process"));
        if (!confirmed)
            co_return;

        report(context, QStringLiteral("Processing torrent... This may take a few minutes."), Tone::Progress,
            startedMessageDuration);
        // The service lives in this frame for the whole awaited run.
        MediaProcessingService service;
        const bool started = co_await service.processMedia(media, libraryRefresher(scope));
        // The whole list is reloaded only after a successful start; the outcome snack bar is shown
        // whether or not the library still exists.
        if (started) {
            if (MediaNotifier *library = currentLibrary(scope))
                library->refresh(); // not awaited
        }
        if (started)
            report(context, QStringLiteral("Torrent processing started successfully!"), Tone::Success,
                outcomeMessageDuration);
        else
            report(context, QStringLiteral("Failed to process torrent. Please try again."), Tone::Failure,
                outcomeMessageDuration);
    } catch (const std::exception &e) {
        // Any exception, from confirm or from the service, ends as a Failure snack bar, so the
        // task never throws to the caller that started it.
        qCDebug(lcConfirmation).noquote() << "processing could not be started:" << e.what();
        report(context, QStringLiteral("Error: ") + QString::fromUtf8(e.what()), Tone::Failure, outcomeMessageDuration);
    } catch (...) {
        qCDebug(lcConfirmation) << "processing could not be started";
        report(context, QStringLiteral("Error: unknown error"), Tone::Failure, outcomeMessageDuration);
    }
}

QCoro::Task<void> MediaProcessingServiceHelper::processStoredRecord(
    QPointer<ProcessingScreenContext> context, QPointer<ProviderContainer> scope, QString mediaId)
{
    std::optional<Media> stored;
    try {
        const auto record
            = co_await PocketBaseService::instance().pb().collection(QStringLiteral("media")).getOne(mediaId);
        stored = Media::fromJson(record.data());
    } catch (const std::exception &e) {
        qCWarning(lcConfirmation).noquote() << "record" << mediaId << "could not be read to process it:" << e.what();
    } catch (...) {
        qCWarning(lcConfirmation).noquote() << "record" << mediaId << "could not be read to process it";
    }
    if (!stored) {
        report(context, QStringLiteral("Failed to process torrent. Please try again."), Tone::Failure,
            outcomeMessageDuration);
        co_return;
    }
    // The fresh record supplies both the dialog's title and the data that is processed, in place
    // of the caller's copy.
    co_await processTorrent(context, scope, *stored);
}
