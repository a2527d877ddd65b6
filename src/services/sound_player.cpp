#include "sound_player.h"

#include "app/timings.h"
#include "utils/asset_stream.h"
#include "utils/logging.h"
#include "utils/media_kit_utils.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <utility>

ZERLITH_LOGGER(lcSound, "sound")

// What one play() waits for: emitted once, when its sound has started or cannot start. It lives
// in the waiting coroutine, so the wait ends (at the latest at its time limit) even when the
// player is destroyed first.
class PendingStart : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void settled(bool started);
};

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{
}

SoundPlayer::~SoundPlayer()
{
    settleStart(false);
    m_process = nullptr;
    // The current sound's process and any ended one not yet gone: each is killed and reaped here,
    // which takes a moment once it is killed.
    const auto processes = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    for (QProcess *process : processes) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

QString SoundPlayer::helperProgram()
{
    const QString name = QStringLiteral("zerlith-sound") + QStringLiteral(ZERLITH_EXECUTABLE_SUFFIX);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(ZERLITH_SOUND_BUILD_PATH);
}

QCoro::Task<bool> SoundPlayer::play(QString assetName)
{
    settleStart(false);
    const quint64 request = ++m_requests;
    const QPointer guard(this);
    if (MediaKitUtils::arePlayersHeld()) {
        co_await MediaKitUtils::playersReleased(Timings::current().introSoundStartLimit);
        // Gone, stopped or replaced by a newer play() meanwhile.
        if (!guard || request != m_requests)
            co_return false;
    }
    if (!QFile::exists(AssetStream::resourcePath(assetName))) {
        qCDebug(lcSound) << "no bundled sound" << assetName;
        co_return false;
    }

    PendingStart start;
    m_pendingStart = &start;
    startProcess(assetName);
    const auto limit = Timings::current().introSoundStartLimit;
    const auto started = m_pendingStart ? co_await qCoro(&start, &PendingStart::settled, limit) : std::optional(false);
    if (!guard)
        co_return false;
    if (!started) {
        qCDebug(lcSound) << "sound" << assetName << "has not started within" << limit.count() << "ms; stopped";
        // Its caller goes on without it: a sound that started now would come late.
        if (request == guard->m_requests)
            guard->stop();
        co_return false;
    }
    co_return *started;
}

void SoundPlayer::startProcess(const QString &assetName)
{
    endProcess();
    setPlaying(false);
    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(helperProgram());
    process->setArguments({assetName});
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        while (process->canReadLine()) {
            if (process->readLine().trimmed() == "started" && process == m_process) {
                setPlaying(true);
                settleStart(true);
            }
        }
    });
    connect(process, &QProcess::finished, this, [this, process, assetName](int code, QProcess::ExitStatus status) {
        if (code != 0 || status != QProcess::NormalExit)
            qCDebug(lcSound) << "sound" << assetName << "did not play:" << process->readAllStandardError().trimmed();
        if (process == m_process) {
            m_process = nullptr;
            setPlaying(false);
            settleStart(false);
        }
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qCWarning(lcSound) << "no sound player:" << process->program() << process->errorString();
        if (process == m_process) {
            m_process = nullptr;
            settleStart(false);
        }
        process->deleteLater();
    });
    process->start(QIODevice::ReadOnly);
}

void SoundPlayer::endProcess()
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    // It goes once it has ended; until then its signals no longer reach this object's state.
    process->kill();
}

void SoundPlayer::stop()
{
    ++m_requests;
    settleStart(false);
    setPlaying(false);
    endProcess();
}

void SoundPlayer::settleStart(bool started)
{
    if (const QPointer<PendingStart> start = std::exchange(m_pendingStart, nullptr))
        Q_EMIT start->settled(started);
}

void SoundPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

#include "sound_player.moc"
