#include "test_support.h"
#include "tmdb_stand_in.h"

#include "l10n/texts.h"
#include "shell/qml_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

// The login background and the welcome panel as QML builds them, with posters from the TMDb
// stand-in.
class LoginBackgroundTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TmdbStandIn> m_tmdb;
    QQmlEngine m_engine;

    std::unique_ptr<QQuickItem> make(const QByteArray &qml)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Zerlith\n" + qml, QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        if (!item)
            qWarning() << component.errorString();
        return item;
    }

    static QQuickItem *child(QQuickItem *root, const char *name)
    {
        return root->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    QString poster(const QString &file) const
    {
        return m_tmdb->imageBase().toString() + QStringLiteral("/t/p/original/") + file;
    }

    QVariantList movies(const QStringList &titles, const QString &file)
    {
        QVariantList list;
        for (const auto &title : titles)
            list.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("posterUrl"), poster(file)}});
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlSetup::prepareEngine(m_engine);
        m_tmdb = std::make_unique<TmdbStandIn>();
        QVERIFY(m_tmdb->isListening());
    }

    void cleanup() { Texts::instance()->setLanguage(QStringLiteral("en")); }

    void anEmptyListShowsTheDefaultGradient()
    {
        auto background = make("LoginBackground { width: 640; height: 400 }");
        QVERIFY(background);
        QVERIFY(child(background.get(), "loginDefaultBackground")->isVisible());
        QVERIFY(!child(background.get(), "loginPosterLayer")->isVisible());
        QCOMPARE(child(background.get(), "loginPoster")->property("source").toUrl(), QUrl());

        auto welcome = make("WelcomeSection { width: 800; height: 700 }");
        QVERIFY(welcome);
        QVERIFY(!child(welcome.get(), "nowFeaturing")->isVisible());
        QCOMPARE(
            child(welcome.get(), "welcomeTitle")->property("text").toString(), QStringLiteral("Welcome to\nZerlith"));
    }

    // The poster of the title on show, decoded at about the size shown, at the fade's opacity.
    void showsThePosterOfTheCurrentTitle()
    {
        auto background = make("LoginBackground { width: 640; height: 400 }");
        QVERIFY(background);
        background->setProperty(
            "movies", movies({QStringLiteral("First"), QStringLiteral("Second")}, QStringLiteral("first.jpg")));
        background->setProperty("currentIndex", 1);
        background->setProperty("fadeAnimation", 0.25);

        auto *image = child(background.get(), "loginPoster");
        QVERIFY(!child(background.get(), "loginDefaultBackground")->isVisible());
        QCOMPARE(child(background.get(), "loginPosterLayer")->opacity(), 0.25);
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QVERIFY(image->isVisible());
        QVERIFY(!child(background.get(), "loginPosterPlaceholder")->isVisible());
        QCOMPARE(m_tmdb->requestsTo(QStringLiteral("/t/p/original/first.jpg")).size(), 1);

        const QSize decoded = image->property("sourceSize").toSize();
        QVERIFY(decoded.width() >= 640 && decoded.width() < 640 + 256);
        QVERIFY(decoded.height() >= 400 && decoded.height() < 400 + 256);
        QVERIFY(!image->property("cache").toBool());
        QVERIFY(image->property("asynchronous").toBool());
    }

    void aPosterThatFailsLeavesThePlaceholderColourOfItsIndex()
    {
        auto background = make("LoginBackground { width: 320; height: 200 }");
        QVERIFY(background);
        QVariantList list = movies(QStringList(10, QStringLiteral("Some title")), QStringLiteral("ok.jpg"));
        // Not a poster path the image host knows.
        list[9] = QVariantMap{{QStringLiteral("title"), QStringLiteral("Broken")},
            {QStringLiteral("posterUrl"), m_tmdb->imageBase().toString() + QStringLiteral("/t/p/nope/x.jpg")}};
        background->setProperty("movies", list);
        background->setProperty("currentIndex", 9);

        auto *image = child(background.get(), "loginPoster");
        auto *placeholder = child(background.get(), "loginPosterPlaceholder");
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
        QVERIFY(placeholder->isVisible());
        QVERIFY(!child(background.get(), "loginPosterSpinner")->isVisible());
        QVERIFY(!child(background.get(), "loginPosterProgress")->isVisible());
        // Index 9 takes the second colour: red, at 40 %.
        const QColor colour = placeholder->property("color").value<QColor>();
        QCOMPARE(colour.alphaF(), 0.4f);
        QVERIFY(colour.red() > 200 && colour.green() < 90 && colour.blue() < 90);
    }

    void theWelcomePanelNamesTheTitleOnShowInTheCurrentLanguage()
    {
        auto welcome = make("WelcomeSection { width: 800; height: 700 }");
        QVERIFY(welcome);
        welcome->setProperty(
            "movies", movies({QStringLiteral("Heat"), QStringLiteral("Parasite")}, QStringLiteral("a.jpg")));
        welcome->setProperty("currentIndex", 1);
        auto *featuring = child(welcome.get(), "nowFeaturing");
        QVERIFY(featuring->isVisible());
        QCOMPARE(featuring->property("text").toString(), QStringLiteral("Now featuring: Parasite"));
        QVERIFY(featuring->property("font").value<QFont>().italic());

        Texts::instance()->setLanguage(QStringLiteral("fr"));
        QCOMPARE(featuring->property("text").toString(), QStringLiteral("En vedette : Parasite"));
        QCOMPARE(child(welcome.get(), "welcomeTitle")->property("text").toString(),
            QStringLiteral("Bienvenue dans\nZerlith"));
        QCOMPARE(
            child(welcome.get(), "welcomeSubtitle")->property("text").toString(), Texts::instance()->welcomeSubtitle());

        welcome->setProperty("currentIndex", 0);
        QCOMPARE(featuring->property("text").toString(), QStringLiteral("En vedette : Heat"));
    }
};

ZERLITH_TEST_MAIN(LoginBackgroundTest)

#include "login_background_test.moc"
