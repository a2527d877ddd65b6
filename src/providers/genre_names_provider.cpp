#include "genre_names_provider.h"

#include "providers/locale_provider.h"

const Provider<GenreNamesHolder> genreNamesProvider(QStringLiteral("genreNamesProvider"), [](ProviderRef ref) {
    const LocaleNotifier *locale = ref.watch(localeProvider);
    const QString language = locale ? locale->language() : LocaleNotifier::effectiveLanguage(std::nullopt);
    return new GenreNamesHolder(GenreNamesHolder::tmdbLanguage(language));
});

GenreNamesHolder::GenreNamesHolder(QString tmdbLanguage)
    : m_language(std::move(tmdbLanguage))
{
}

QString GenreNamesHolder::tmdbLanguage(const QString &interfaceLanguage)
{
    return interfaceLanguage == QLatin1String("fr") ? QStringLiteral("fr-FR") : QStringLiteral("en-US");
}

QString GenreNamesHolder::shown(const QString &genreText, const QString &mediaType)
{
    if (!m_asked && TMDbService::GenreNames::holdsNumbers(genreText)) {
        m_asked = true;
        // Asked while a view reads its texts: the names, even known ones, come after that.
        QMetaObject::invokeMethod(this, [this] { readNames(); }, Qt::QueuedConnection);
    }
    return m_names.named(genreText, mediaType != QLatin1String("movie"));
}

QCoro::Task<void> GenreNamesHolder::readNames()
{
    QPointer<GenreNamesHolder> self(this);
    TMDbService::GenreNames names = co_await TMDbService::instance().getGenreNames(m_language);
    if (!stillActive(self) || names.isEmpty())
        co_return;
    self->m_names = std::move(names);
    Q_EMIT self->changed();
}
