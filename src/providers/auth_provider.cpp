#include "auth_provider.h"

#include "l10n/app_localizations.h"
#include "l10n/locale_utils.h"
#include "providers/locale_provider.h"
#include "services/http/http_client.h"
#include "services/platform/credential_store.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcAuth, "auth")

const Provider<AuthNotifier> authProvider(
    QStringLiteral("authProvider"), [](ProviderRef ref) { return new AuthNotifier(std::move(ref)); });

const Provider<LoginErrorNotifier> loginErrorProvider(
    QStringLiteral("loginErrorProvider"), [](ProviderRef) { return new LoginErrorNotifier(); });

AuthException::AuthException(QString code)
    : m_code(std::move(code))
    , m_text((QStringLiteral("AuthException: ") + m_code).toUtf8())
{
}

AuthNotifier::AuthNotifier(ProviderRef ref)
    : StateNotifier(AuthState::loading())
    , m_ref(std::move(ref))
{
    auto &store = PocketBaseService::instance().pb().authStore();
    std::optional<User> user;
    if (store.isValid() && !store.model().isEmpty()) {
        try {
            user = User::fromJson(store.model().data());
        } catch (const std::exception &) {
            user.reset();
        }
    }
    publish(AuthState::data(user));
}

void AuthNotifier::publish(AuthState state)
{
    QString userId;
    if (state.hasValue() && state.value())
        userId = state.value()->id;
    // The user's holders are dropped before the new state is seen, so that the screen it brings
    // makes them once, for the new user.
    if (auto *container = m_ref.container())
        container->setCurrentUserId(userId);
    setState(std::move(state));
}

User AuthNotifier::signedInUser(PocketBaseClient &pb)
{
    try {
        return User::fromJson(pb.authStore().model().data());
    } catch (...) {
        // A sign-in whose user cannot be read is no sign-in: its token must not stay behind.
        pb.authStore().clear();
        throw;
    }
}

QString AuthNotifier::codeForError(const QString &errorText)
{
    if (errorText.contains(QLatin1String("status 429")))
        return QStringLiteral("too_many_attempts");
    if (errorText.contains(QLatin1String("400")) || errorText.contains(QLatin1String("Failed to authenticate"))
        || errorText.contains(QLatin1String("Invalid credentials")))
        return QStringLiteral("invalid_credentials");
    if (errorText.contains(QLatin1String("network")) || errorText.contains(QLatin1String("connection")))
        return QStringLiteral("network_error");
    return QStringLiteral("unknown_error");
}

namespace {

const QString signInPath = QStringLiteral("/api/collections/users/auth-with-password");

} // namespace

QCoro::Task<void> AuthNotifier::login(QString email, QString password)
{
    QPointer<AuthNotifier> self(this);
    const quint64 attempt = ++m_signIns;
    m_signingIn = true;
    publish(AuthState::data(std::nullopt));
    auto &pb = PocketBaseService::instance().pb();
    const auto cancelled = [&self, attempt] { return !self || self->m_signIns != attempt; };
    try {
        co_await pb.collection(QStringLiteral("users")).authWithPassword(email, password);
        if (cancelled()) {
            // An answer that came as the sign-in was cancelled signs nobody in. Its token is in the
            // store now: it goes, unless a newer sign-in has signed its user in meanwhile (a newer
            // one still under way writes its own token when it ends).
            const bool newerSignedIn
                = self && !self->m_signingIn && self->state().hasValue() && self->state().value().has_value();
            if (!newerSignedIn)
                pb.authStore().clear();
            co_return;
        }
        const User user = signedInUser(pb);
        if (!stillActive(self))
            co_return;
        qCInfo(lcAuth).noquote() << "signed in as" << user.id;
        self->m_signingIn = false;
        self->publish(AuthState::data(user));
    } catch (...) {
        if (cancelled())
            co_return;
        const QString text = AuthState::textOf(std::current_exception());
        qCCritical(lcAuth).noquote() << "sign-in failed:" << text;
        if (stillActive(self)) {
            self->m_signingIn = false;
            self->publish(AuthState::error(std::make_exception_ptr(AuthException(codeForError(text)))));
        }
        co_return;
    }
    co_await rememberCredentials(email, password);
}

void AuthNotifier::cancelLogin()
{
    if (!m_signingIn)
        return;
    ++m_signIns;
    m_signingIn = false;
    const int ended = Http::abortRequests(PocketBaseService::instance().pb().network(), signInPath);
    qCInfo(lcAuth) << "sign-in cancelled," << ended << "request(s) aborted";
    publish(AuthState::data(std::nullopt));
}

QCoro::Task<void> AuthNotifier::rememberCredentials(QString email, QString password)
{
    // Best effort: the user stays signed in when the machine cannot keep the credentials.
    if (!UserPreferencesService::instance().setString(savedEmailKey, email))
        qCWarning(lcAuth) << "the e-mail could not be remembered";
    if (!co_await CredentialStore().write(savedPasswordKey, password))
        qCWarning(lcAuth) << "the password could not be kept in the credential store";
}

QCoro::Task<void> AuthNotifier::registerUser(QString email, QString password, QString name,
    std::optional<QString> alldebridKey, std::optional<QString> offcloudKey,
    std::optional<QString> selectedDebridService)
{
    QPointer<AuthNotifier> self(this);
    qCDebug(lcAuth).noquote() << "registering with debrid service"
                              << selectedDebridService.value_or(QStringLiteral("(none)"));
    auto &pb = PocketBaseService::instance().pb();
    try {
        const QJsonObject account{{QStringLiteral("email"), email}, {QStringLiteral("password"), password},
            {QStringLiteral("passwordConfirm"), password}, {QStringLiteral("name"), name},
            {QStringLiteral("emailVisibility"), true}};
        const auto record = co_await pb.collection(QStringLiteral("users")).create(account);
        qCInfo(lcAuth).noquote() << "account created:" << record.id();
        co_await pb.collection(QStringLiteral("users")).authWithPassword(email, password);
        const User user = signedInUser(pb);
        if (stillActive(self))
            self->publish(AuthState::data(user));
    } catch (...) {
        qCCritical(lcAuth).noquote() << "registration failed:" << AuthState::textOf(std::current_exception());
        if (stillActive(self))
            self->publish(AuthState::error(std::current_exception()));
        throw;
    }

    QJsonObject choices;
    if (selectedDebridService)
        choices.insert(QStringLiteral("debrid_service"), *selectedDebridService);
    if (alldebridKey && !alldebridKey->isEmpty())
        choices.insert(QStringLiteral("debrid_api_key"), *alldebridKey);
    else if (offcloudKey && !offcloudKey->isEmpty())
        choices.insert(QStringLiteral("debrid_api_key"), *offcloudKey);
    if (!choices.isEmpty())
        co_await saveSettingsFields(choices);
    qCInfo(lcAuth) << "registration complete";
}

QString AuthNotifier::chosenLanguage()
{
    const QString saved = LocaleUtils::canonicalLanguageCode(
        UserPreferencesService::instance().getString(LocaleNotifier::selectedLocaleKey));
    return AppLocalizations::isSupported(saved) ? saved : QStringLiteral("fr");
}

QCoro::Task<void> AuthNotifier::saveSettingsFields(QJsonObject fields)
{
    const QStringList names = fields.keys();
    const QString field = names.join(QStringLiteral(", "));
    auto &pb = PocketBaseService::instance().pb();
    const QString userId = pb.authStore().model().id();
    if (userId.isEmpty()) {
        qCCritical(lcAuth).noquote() << "no signed-in user to save" << field << "for";
        co_return;
    }
    try {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), userId}});
        const auto found = co_await pb.collection(QStringLiteral("settings")).getList(1, 1, options);
        if (!found.items.isEmpty()) {
            co_await pb.collection(QStringLiteral("settings")).update(found.items.first().id(), fields);
        } else {
            // A new record holds what the program goes by: the choices, else the defaults.
            QJsonObject record = fields;
            if (!record.contains(QStringLiteral("debrid_service")))
                record.insert(QStringLiteral("debrid_service"), QStringLiteral("alldebrid"));
            record.insert(QStringLiteral("language"), chosenLanguage());
            record.insert(QStringLiteral("owner"), userId);
            record.insert(QStringLiteral("maintenance_mode"), false);
            co_await pb.collection(QStringLiteral("settings")).create(record);
        }
        qCDebug(lcAuth).noquote() << "saved" << field;
    } catch (...) {
        qCCritical(lcAuth).noquote() << "saving" << field << "failed:" << AuthState::textOf(std::current_exception());
    }
}

void AuthNotifier::logout()
{
    PocketBaseService::instance().pb().authStore().clear();
    // The forgetting starts before the login screen shows, so its pre-fill finds nothing; it is
    // not waited for.
    UserPreferencesService::instance().remove(savedEmailKey);
    CredentialStore().remove(savedPasswordKey);
    publish(AuthState::data(std::nullopt));
    qCInfo(lcAuth) << "signed out";
}

void LoginErrorNotifier::setCode(std::optional<QString> code)
{
    if (code == state())
        return;
    setState(std::move(code));
}
