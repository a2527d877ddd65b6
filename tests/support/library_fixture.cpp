#include "library_fixture.h"

#include "test_support.h"

#include "app/timings.h"
#include "providers/auth_provider.h"
#include "services/pocketbase/pocketbase_service.h"

QString LibraryTestBase::start()
{
    m_backend = std::make_unique<PocketBaseFixture>();
    if (!m_backend->startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))))
        return m_backend->error();
    m_tmdb = std::make_unique<TmdbStandIn>();
    m_tmdb->serveTheProgram();
    Timings timings;
    timings.artworkRateWindow = std::chrono::milliseconds(0);
    Timings::setCurrent(timings);
    return {};
}

void LibraryTestBase::reset()
{
    PocketBaseService::instance().pb().authStore().clear();
    m_scope = std::make_unique<ProviderContainer>();
    m_tmdb->clearFailures();
    m_tmdb->clearRequests();
}

PocketBaseFixture::TestUser LibraryTestBase::signIn(const QString &prefix)
{
    const auto user = m_backend->createUser(prefix);
    TestSupport::await(m_scope->read(authProvider)->login(user.email, user.password));
    return user;
}

void TwoUsers::create(PocketBaseFixture &backend, const QString &prefix, ProviderContainer &scope)
{
    user = backend.createUser(prefix);
    other = backend.createUser(QStringLiteral("neighbour"));
    userClient = backend.signIn(user);
    otherClient = backend.signIn(other);
    TestSupport::await(scope.read(authProvider)->login(user.email, user.password));
}
