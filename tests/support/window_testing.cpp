#include "window_testing.h"

#include "app/app_scope.h"
#include "app_startup.h"
#include "qml_setup.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"

#include <QtTest>

namespace WindowTesting {

QQuickWindow *startMainWindow(std::unique_ptr<QQmlApplicationEngine> &engine, QSize size)
{
    engine.reset();
    PocketBaseService::instance().pb().authStore().clear();
    engine = std::make_unique<QQmlApplicationEngine>();
    QmlSetup::prepareEngine(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
    if (engine->rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return nullptr;
    window->resize(size);
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

QQuickWindow *startAsMainDoes(std::unique_ptr<QQmlApplicationEngine> &engine, QSize size)
{
    engine.reset();
    PocketBaseService::instance().pb().authStore().clear();
    UserPreferencesService::instance().close();
    engine = std::make_unique<QQmlApplicationEngine>();
    if (!AppStartup::start(*engine))
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return nullptr;
    if (size.isValid())
        window->resize(size);
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

ProviderContainer *loadTheProgram(QQmlApplicationEngine &engine)
{
    QmlSetup::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
    if (engine.rootObjects().size() != 1)
        return nullptr;
    AppScope *scope = AppScope::of(engine.rootObjects().first());
    return scope ? &scope->container() : nullptr;
}

QList<QQuickItem *> findItems(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found.append(root);
    const auto children = root->childItems();
    for (auto *child : children)
        found.append(findItems(child, name));
    return found;
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return findItems(root, name).value(0);
}

QQuickItem *shownItem(QQuickWindow *window, const QString &name)
{
    if (auto *stack = window->findChild<QObject *>(QStringLiteral("navigation")))
        if (auto *page = stack->property("currentItem").value<QQuickItem *>())
            if (auto *found = page->findChild<QQuickItem *>(name))
                return found;
    const auto all = window->findChildren<QQuickItem *>(name);
    for (auto *candidate : all)
        if (candidate->isVisible())
            return candidate;
    if (!all.isEmpty())
        return all.first();
    return findItem(window->contentItem(), name);
}

void signInThroughTheForm(QQuickWindow *window, const PocketBaseFixture::TestUser &user)
{
    const auto item = [window](const char *name) { return shownItem(window, QString::fromLatin1(name)); };
    QTRY_VERIFY_WITH_TIMEOUT(item("signInButton") && item("signInButton")->isVisible(), 15000);
    QVERIFY(item("emailField") && item("passwordField"));
    item("emailField")->setProperty("text", user.email);
    item("passwordField")->setProperty("text", user.password);
    QQuickItem *button = item("signInButton");
    QVERIFY(button->inherits("QQuickAbstractButton"));
    QVERIFY(button->isEnabled());
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

} // namespace WindowTesting
