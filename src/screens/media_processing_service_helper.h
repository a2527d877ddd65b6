#pragma once

#include "models/media.h"
#include "services/media_processing_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ProviderContainer;

// One yes/no question on show. It lives in the frame of the call that asks, so the call always
// ends: the screen answers it, or settles it with "no" when it closes.
class PendingConfirmation : public QObject
{
    Q_OBJECT

public:
    bool isSettled() const { return m_settled; }
    bool answer() const { return m_answer; }
    void settle(bool yes);

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    bool m_answer = false;
};

// What the processing confirmation needs of the screen that starts it: a yes/no dialog, snack
// bars and whether the screen still shows. The screen's QML shows what it is asked to and
// answers the dialog. A closed screen shows nothing more, and a dialog still open counts as "no".
class ProcessingScreenContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen state that starts the processing.")

    Q_PROPERTY(bool asking READ isAsking NOTIFY askingChanged)

public:
    // What a snack bar tells: a step under way, a success or a failure. The screen gives each its
    // colour.
    enum class Tone { Progress, Success, Failure };
    Q_ENUM(Tone)

    explicit ProcessingScreenContext(QObject *parent = nullptr);
    ~ProcessingScreenContext() override;

    bool isShown() const { return !m_closed; }
    bool isAsking() const { return bool(m_pending); }
    // The screen left the navigation.
    void close();

    // Shows the dialog and waits for its answer; "no" when the context closes or goes first.
    static QCoro::Task<bool> confirm(
        QPointer<ProcessingScreenContext> context, QString title, QString text, QString cancelText, QString acceptText);
    void showSnackBar(const QString &text, Tone tone, int durationMs);

    // The dialog's answer; dismissing it without a button answers false.
    Q_INVOKABLE void answer(bool yes);

Q_SIGNALS:
    void confirmationRequested(
        const QString &title, const QString &text, const QString &cancelText, const QString &acceptText);
    // The question was settled other than by the dialog (the screen closed, or a newer one came).
    void confirmationWithdrawn();
    void snackBarRequested(const QString &text, ProcessingScreenContext::Tone tone, int durationMs);
    void askingChanged();

private:
    void settlePending(bool yes);

    std::shared_ptr<PendingConfirmation> m_pending;
    bool m_closed = false;
};

// The screen-side start of the processing of one library record: asks for confirmation, runs the
// pipeline, reloads the library and reports the outcome in snack bars.
class MediaProcessingServiceHelper
{
public:
    // Never raises. What it reports goes to `context` while that screen still shows; the library
    // is reached through `scope` (the application's holders) when the steps run.
    static QCoro::Task<void> processTorrent(
        QPointer<ProcessingScreenContext> context, QPointer<ProviderContainer> scope, Media media);

    // The same for a record read again from the backend first (a list or a page may hold a copy
    // made for it); a record that cannot be read is reported as a failure.
    static QCoro::Task<void> processStoredRecord(
        QPointer<ProcessingScreenContext> context, QPointer<ProviderContainer> scope, QString mediaId);

    static QString confirmationText(const QString &title);

    // The callback handed to the pipeline: it re-reads the record into the library list that the
    // scope holds when it runs, and does nothing once the scope is gone or the list no longer
    // holds the record.
    static MediaProcessingService::StatusCallback libraryRefresher(QPointer<ProviderContainer> scope);
};
