#include "intro_screen_state.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "services/sound_player.h"
#include "utils/logging.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QEasingCurve>
#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>

ZERLITH_LOGGER(lcIntro, "intro")

namespace {

// The usual ease-in, cubic-bezier(0.42, 0, 1, 1).
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

IntroScreenState::IntroScreenState(QObject *parent)
    : QObject(parent)
    , m_sound(new SoundPlayer(this))
    , m_fadeDuration(Timings::current().introFade)
{
}

IntroScreenState::~IntroScreenState() = default;

void IntroScreenState::componentComplete()
{
    loadVersion();
    startIntro();
}

void IntroScreenState::completeIntro()
{
    if (m_completed)
        return;
    m_completed = true;
    m_sound->stop();
    Q_EMIT completed();
}

QCoro::Task<void> IntroScreenState::startIntro()
{
    if (m_started)
        co_return;
    m_started = true;
    const QPointer guard(this);

    const bool playing = co_await m_sound->play(introSound);
    if (!guard || m_completed)
        co_return;
    if (!playing)
        qCDebug(lcIntro) << "intro sound did not start; the intro goes on silently";

    // The animation belongs to this wait, so that the wait ends with the fade even when the screen
    // has gone in between.
    QVariantAnimation fade;
    fade.setStartValue(firstOpacity);
    fade.setEndValue(1.0);
    fade.setDuration(fadeDuration());
    fade.setEasingCurve(easeIn());
    connect(&fade, &QVariantAnimation::valueChanged, this, &IntroScreenState::setFade);
    fade.start();
    co_await qCoro(&fade, &QAbstractAnimation::finished);
    if (!guard)
        co_return;
    completeIntro();
}

QCoro::Task<void> IntroScreenState::loadVersion()
{
    const QPointer guard(this);
    // Filled in from the next turn of the event loop: the opening never waits for it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!guard)
        co_return;

    const QString version = AppConfig::current().appVersion;
    if (version.isEmpty()) {
        qCWarning(lcIntro) << "the program's version is unknown; none is shown";
        co_return;
    }
    m_versionText = QLatin1Char('v') + version;
    Q_EMIT versionTextChanged();
}

void IntroScreenState::setFade(const QVariant &value)
{
    const double fade = value.toDouble();
    if (qFuzzyCompare(m_fade, fade))
        return;
    m_fade = fade;
    Q_EMIT fadeChanged();
}
