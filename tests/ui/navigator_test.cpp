/*
 * Checks that the QML cards for search rows and recent episodes turn a tap into exactly one page
 * request on the Navigator. Each data row gives a card's QML file, the root property to fill, the
 * display data for it, the invokable to call as the tap, the Navigator signal expected and the
 * page name used in the warning. The loader builds a fresh view per row, and cleanup destroys it
 * afterwards. One test spies on the signal. The other expects only the warning naming the page
 * when no window is listening.
 */
#include "test_support.h"

#include "app/app_config.h"
#include "app/navigator.h"
#include "shell/qml_setup.h"
#include "widgets/media/media_display.h"
#include "widgets/search/search_display.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML plugin so the qrc:/qt/qml/Zerlith/ files and their types load in
// this test binary.
Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

// The episode's id is what the recent-episode row expects the episodeDetailRequested signal to
// carry.
const Media episode(Media::Fields{.id = QStringLiteral("episode01"),
    .title = QStringLiteral("Dark - S01E02 - Lies"),
    .imdbId = QStringLiteral("tt5753856-S01E02"),
    .status = QStringLiteral("ready"),
    .type = QStringLiteral("serie")});

// A result built from fields alone, with no library record behind it, so its card should ask for
// the TMDb page.
const SearchResult tmdbRow(SearchResult::Fields{.id = QStringLiteral("1399"),
    .title = QStringLiteral("Arrakis Chronicles"),
    .year = 2024,
    .mediaType = QStringLiteral("tv")});

// Wraps a library record, so the card should ask for the library detail page and carry that
// record, whose id is "movie01".
const SearchResult libraryRow = SearchResult::fromMedia(Media(Media::Fields{.id = QStringLiteral("movie01"),
    .title = QStringLiteral("Dune"),
    .status = QStringLiteral("ready"),
    .type = QStringLiteral("movie")}));

// The id of the record or result that a request signal carried.
QString carriedId(const QVariant &argument)
{
    // tmdbDetailRequested carries a SearchResult, while the other two signals carry a Media, so
    // the argument's type decides which id to read.
    if (argument.metaType() == QMetaType::fromType<SearchResult>())
        return argument.value<SearchResult>().id();
    return argument.value<Media>().id();
}

} // namespace

// The cards of the library rows on their own, without the program's window: a tap asks the
// Navigator for a page, with the card's record as it is.
class NavigatorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> m_view;

    // Each call replaces the previous view. On a load error it prints the QML errors and returns
    // null, so the caller's QVERIFY fails with the cause in the log.
    QQuickItem *showCard(const QString &file, const char *property, const QVariantMap &fields)
    {
        m_view = std::make_unique<QQuickView>();
        QmlSetup::prepareEngine(*m_view->engine());
        m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/") + file));
        if (m_view->status() != QQuickView::Ready) {
            qWarning() << m_view->errors();
            return nullptr;
        }
        // The data is set only after the root exists, as a plain map, the same way the display
        // helpers produce it.
        m_view->rootObject()->setProperty(property, fields);
        return m_view->rootObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = QUrl(QStringLiteral("http://127.0.0.1:9")); // nothing leaves the machine
        AppConfig::setCurrent(config);
    }

    // Runs after every data row, so no card or signal connection survives into the next row.
    void cleanup() { m_view.reset(); }

    void aCardAsksForItsPage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QByteArray>("tap");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");

        QTest::newRow("TMDb search row")
            << "widgets/search/SearchResultCard.qml" << QByteArray("result") << SearchDisplay::resultData(tmdbRow)
            << QByteArray("open") << QByteArray(SIGNAL(tmdbDetailRequested(SearchResult)))
            << "the TMDb detail screen" << tmdbRow.id();
        // The expected id comes from the wrapped record, not from the result, because the signal
        // carries the Media itself.
        QTest::newRow("library search row")
            << "widgets/search/SearchResultCard.qml" << QByteArray("result") << SearchDisplay::resultData(libraryRow)
            << QByteArray("open") << QByteArray(SIGNAL(mediaDetailRequested(Media))) << "the detail screen"
            << libraryRow.libraryMedia()->id();
        QTest::newRow("recent episode")
            << "widgets/episodes/RecentEpisodeCard.qml" << QByteArray("episode")
            << MediaDisplay::episodeCardData(episode) << QByteArray("openEpisode")
            << QByteArray(SIGNAL(episodeDetailRequested(Media))) << "the episode screen" << episode.id();
    }

    // A window that listens is handed the card's record unchanged, once.
    void aCardAsksForItsPage()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, property);
        QFETCH(QVariantMap, fields);
        QFETCH(QByteArray, tap);
        QFETCH(QByteArray, signal);
        QFETCH(QString, id);

        QQuickItem *card = showCard(file, property.constData(), fields);
        QVERIFY(card);
        Navigator *navigator = Navigator::of(card);
        QVERIFY(navigator);
        // The spy is attached before the tap, so a signal emitted synchronously during the call is
        // counted.
        QSignalSpy requested(navigator, signal.constData());
        // Fails if the QML root has no invokable by that name.
        QVERIFY(QMetaObject::invokeMethod(card, tap.constData()));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(carriedId(requested.first().first()), id);
    }

    // Reuses the same rows. Here only the page name matters, for the expected warning.
    void aCardWithoutAWindowOpensNothing_data() { aCardAsksForItsPage_data(); }

    // Nothing listens (a card shown outside the program's window): the tap is logged, and
    // nothing else happens.
    void aCardWithoutAWindowOpensNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, property);
        QFETCH(QVariantMap, fields);
        QFETCH(QByteArray, tap);
        QFETCH(QString, page);

        QQuickItem *card = showCard(file, property.constData(), fields);
        QVERIFY(card);
        // The expected warning is registered before the tap. The catch-all pattern makes any other
        // warning during the tap fail the row.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("no window opens ") + page));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(QMetaObject::invokeMethod(card, tap.constData()));
    }
};

ZERLITH_TEST_MAIN(NavigatorTest)
#include "navigator_test.moc"
