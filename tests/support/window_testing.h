#pragma once

#include "pocketbase_fixture.h"

#include "state/provider_container.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>

#include <memory>

// What the tests of the real window share: starting the main window, finding its items by
// objectName, and the sign-in through the login form.
namespace WindowTesting {

// A new start of the main window, as main loads it, signed out, at `size` and shown: `engine` is
// made anew. Null when it did not load or did not show.
QQuickWindow *startMainWindow(std::unique_ptr<QQmlApplicationEngine> &engine, QSize size);

// A new start of the program through the start-up path of main: what lived in the process (the
// backend client's sign-in, the open preference store) goes, and `engine` is made anew. The
// window takes `size` when one is given. Null when it did not start or did not show.
QQuickWindow *startAsMainDoes(std::unique_ptr<QQmlApplicationEngine> &engine, QSize size = QSize());

// Loads the main window into `engine` as main does and gives the program's scope; null when the
// window did not load or has no scope.
ProviderContainer *loadTheProgram(QQmlApplicationEngine &engine);

// The window's shell, which opens the program's pages (`openSettings()`, `openSeriesDetail(...)`
// and the others); null before the window has loaded it, just after its first frame.
QQuickItem *shell(QQuickWindow *window);

// The first item named `name` below `root` in the visual tree, `root` included: the rows of views
// and repeaters have no object parent.
QQuickItem *findItem(QQuickItem *root, const QString &name);
// Every item named `name` below `root` in the visual tree, `root` included.
QList<QQuickItem *> findItems(QQuickItem *root, const QString &name);

// The item named `name` as the window shows it: on the shown page first (the pages below it, such
// as the home screen, may hold items of the same name), then the first visible one, then any.
QQuickItem *shownItem(QQuickWindow *window, const QString &name);

// Runs the event loop until the window has drawn what it shows now and its animations have
// ended: a frame after this call, then none for a short while. Windows with an endless animation
// give up after `timeoutMs`; false then. A caller checks the answer (QVERIFY2 with what did not
// come to rest): what is judged of a window that never came to rest proves nothing.
[[nodiscard]] bool settle(QQuickWindow *window, int timeoutMs = 3000);

// Runs the event loop until what the window lays out has come to rest: a frame after this call,
// then the place, size and opacity of every visible item the same for a short while, or no frame
// drawn at all for as long. A video or a spinner that goes on drawing does not hold it, as it holds
// settle(); false after `timeoutMs`. The answer is checked as settle()'s is.
[[nodiscard]] bool settleLayout(QQuickWindow *window, int timeoutMs = 20000);

// Waits for the login form, fills it with the user's address and password and presses its button.
void signInThroughTheForm(QQuickWindow *window, const PocketBaseFixture::TestUser &user);

} // namespace WindowTesting

// Takes the links the program hands to the system (QDesktopServices::setUrlHandler), instead of
// a browser or a mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

namespace WindowTesting {

// What is wrong with the texts and controls the window shows now, one line each, empty when
// nothing is: a visible text that leaves the window (but where a view scrolls it there), that is
// cut by a box that clips it, that runs out of the painted box around it, that overlaps another
// visible text, or that is elided while neither it nor an item around it offers its full text in
// a tooltip; a text or a control (a button, a field) that lies under an opaque box painted above
// it, unless a view around it can scroll it out from under (content passing under a fixed bar);
// a control that leaves the window where no view scrolls it. While a popup (a menu, a dialog) is
// open, only the texts and controls of the open popups are looked at.
QStringList textLayoutFaults(QQuickWindow *window);

} // namespace WindowTesting
