/*
 * Starts the program's QML window for tests, waits until it stops drawing, finds items by name,
 * signs in through the form, and checks what the window shows for text layout faults. Both start
 * functions drop any earlier engine and clear the PocketBase auth store before building a new
 * engine, so each test begins from a fresh window. settle and settleLayout count swapped frames on
 * this thread and time the quiet that follows. textLayoutFaults walks the visual tree, collects
 * texts, controls and opaque rectangles, and checks each text and control against the window,
 * clipping ancestors, painted boxes, covers that no view can scroll clear, and the other texts.
 * Each fault comes back as a readable string, with duplicates removed.
 */
#include "window_testing.h"

#include "app/app_scope.h"
#include "shell/app_startup.h"
#include "shell/qml_setup.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"

#include "test_support.h"

#include <QColor>
#include <QElapsedTimer>

#include <functional>
#include <QtTest>

namespace WindowTesting {

QQuickWindow *startMainWindow(std::unique_ptr<QQmlApplicationEngine> &engine, QSize size)
{
    // The old engine goes before anything new is built, and the auth store is cleared so no
    // sign-in carries over from an earlier test.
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
    // A window that never gets exposed within qWaitForWindowExposed's default timeout gives null
    // rather than a half-ready pointer.
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

namespace {

// The place, size and opacity of every visible item of the window, as one number.
size_t layoutPrint(QQuickWindow *window)
{
    // Folds each visible item's scene rectangle and opacity into the hash in tree order; an
    // invisible item skips its whole subtree. Moving one item by a pixel changes its x and so,
    // barring a collision, the print.
    size_t print = 0;
    // A std::function is needed because the lambda calls itself for each child.
    const std::function<void(QQuickItem *)> add = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        const QRectF area = item->mapRectToScene(item->boundingRect());
        print = qHashMulti(print, area.x(), area.y(), area.width(), area.height(), item->opacity());
        for (QQuickItem *child : item->childItems())
            add(child);
    };
    add(window->contentItem());
    return print;
}

// Turns the event loop until the window has drawn a frame after this call and then none for a
// short while, or, with `layoutOnly`, goes on drawing a layout that has not changed for as long.
bool waitForRest(QQuickWindow *window, int timeoutMs, bool layoutOnly)
{
    // Frames are swapped on the render thread; the count is kept on this one.
    int frames = 0;
    // Taken before any frame, so the first frame that draws a different layout counts as a change.
    size_t print = layoutOnly ? layoutPrint(window) : 0;
    QElapsedTimer sinceFrame;
    QElapsedTimer sinceChange;
    sinceChange.start();
    // Serves as the connection's context object, so the connection ends when this function returns
    // and the lambda never runs on dead locals.
    QObject counter;
    // Queued, so layoutPrint reads items on the GUI thread and never during the render thread's
    // swap.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &counter,
        [&] {
            ++frames;
            sinceFrame.restart();
            if (!layoutOnly)
                return;
            if (const size_t now = layoutPrint(window); now != print) {
                print = now;
                sinceChange.restart();
            }
        },
        Qt::QueuedConnection);
    // Asks for a frame, so a window that is already at rest still swaps one; otherwise frames
    // would stay 0 until the timeout.
    window->update();
    return QTest::qWaitFor(
        [&] {
            // frames > 0 also ensures sinceFrame was started before elapsed() is read. In layout
            // mode, more than two frames with an unchanged print for 120 ms counts as rest even
            // while something keeps animating. Gives false on timeout.
            return frames > 0
                && (sinceFrame.elapsed() >= 120 || (layoutOnly && frames > 2 && sinceChange.elapsed() >= 120));
        },
        timeoutMs);
}

} // namespace

// Waits for drawing to stop entirely.
bool settle(QQuickWindow *window, int timeoutMs)
{
    return waitForRest(window, timeoutMs, false);
}

// Also accepts a window that keeps drawing, as long as its layout holds still.
bool settleLayout(QQuickWindow *window, int timeoutMs)
{
    return waitForRest(window, timeoutMs, true);
}

// Goes through AppStartup::start, as the program's entry does, and also closes the user
// preferences service first. An invalid QSize, such as a default one, leaves the window at the
// size startup gave it.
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

// Loads into the caller's engine and expects exactly one root object. The result is the container
// of the AppScope that AppScope::of finds for that root, or null.
ProviderContainer *loadTheProgram(QQmlApplicationEngine &engine)
{
    QmlSetup::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
    if (engine.rootObjects().size() != 1)
        return nullptr;
    AppScope *scope = AppScope::of(engine.rootObjects().first());
    return scope ? &scope->container() : nullptr;
}

// Depth-first and pre-order, with the root itself included. It matches every item with that
// objectName, visible or not.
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

// The first match in pre-order; value(0) on an empty list gives null.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return findItems(root, name).value(0);
}

// findChild searches the window's QObject children recursively.
QQuickItem *shell(QQuickWindow *window)
{
    return window ? window->findChild<QQuickItem *>(QStringLiteral("shell")) : nullptr;
}

// The lookup order prefers the navigation stack's current page, then the first visible match in
// the object tree, then any match. Last comes the visual tree, which reaches items whose visual
// parent is in the window but whose QObject parents do not lead to it.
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

// The lambda looks items up afresh on each call, so items that the page replaces between steps are
// still found. On failure the QVERIFY macros return from this function, so the caller must check
// QTest::currentTestFailed.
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
    // Emits the clicked signal itself, so onClicked handlers run without any press or release.
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

namespace {

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

bool isPopupItem(const QQuickItem *item) { return item->inherits("QQuickPopupItem"); }

// A tooltip's popup item has the QQuickToolTip as its QObject parent.
bool isToolTipItem(const QQuickItem *item) { return item->parent() && item->parent()->inherits("QQuickToolTip"); }

// The product of the opacities up the visual chain, so 0.5 inside 0.5 gives 0.25.
qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (const QQuickItem *at = item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity;
}

// The item's own rectangle in scene coordinates, unlike boundingRect, which for a text can take in
// text that runs over.
QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Where the item's drawing reaches: the laid-out text of a text (wider than the item when it runs
// over), the item itself for an input field, which scrolls its text inside.
QRectF drawnRect(const QQuickItem *item)
{
    if (item->inherits("QQuickTextInput"))
        return sceneRect(item);
    return item->mapRectToScene(item->boundingRect());
}

// Whether the view moves its content along `orientation`, so that content cut at its edges (or at
// the window's) is scrolled away rather than lost.
bool scrollsAlong(const QQuickItem *item, Qt::Orientation orientation)
{
    if (!item->inherits("QQuickFlickable"))
        return false;
    // The 0.5 margin keeps content that only equals the view's size from counting as scrollable.
    const int direction = item->property("flickableDirection").toInt(); // auto, horizontal, vertical, both
    if (orientation == Qt::Horizontal)
        return direction != 2 && item->property("contentWidth").toReal() > item->width() + 0.5;
    return direction != 1 && item->property("contentHeight").toReal() > item->height() + 0.5;
}

// Whether a view between `item` (excluded) and `until` (included; null: the root) scrolls along
// `orientation`.
bool scrolledBetween(const QQuickItem *item, const QQuickItem *until, Qt::Orientation orientation)
{
    // Starts at the parent, so a flickable `item` does not count itself; with `until` null the
    // walk goes to the root.
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (scrollsAlong(at, orientation))
            return true;
        if (at == until)
            break;
    }
    return false;
}

bool isAncestor(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem())
        if (at == ancestor)
            return true;
    return false;
}

// Whether `a` is drawn after (over) `b`.
bool drawnOver(const QQuickItem *a, const QQuickItem *b)
{
    // Builds the chains from root to each item and finds where they part. The two branches under
    // their last common parent are compared by z and then by child order: at equal z, a branch at
    // index 3 is drawn over one at index 1.
    QList<const QQuickItem *> chainA;
    QList<const QQuickItem *> chainB;
    for (const QQuickItem *at = a; at; at = at->parentItem())
        chainA.prepend(at);
    for (const QQuickItem *at = b; at; at = at->parentItem())
        chainB.prepend(at);
    qsizetype common = 0;
    while (common < chainA.size() && common < chainB.size() && chainA[common] == chainB[common])
        ++common;
    // No common ancestor means different trees, which are not compared.
    if (common == 0)
        return false;
    if (common == chainA.size())
        return false; // a holds b
    if (common == chainB.size())
        return true; // b holds a
    const QQuickItem *branchA = chainA[common];
    const QQuickItem *branchB = chainB[common];
    if (branchA->z() != branchB->z())
        return branchA->z() > branchB->z();
    const auto siblings = chainA[common - 1]->childItems();
    return siblings.indexOf(const_cast<QQuickItem *>(branchA)) > siblings.indexOf(const_cast<QQuickItem *>(branchB));
}

bool paintsOpaque(const QQuickItem *item)
{
    if (!item->inherits("QQuickRectangle"))
        return false;
    // The isNull test guards against an unset gradient variant before value() is taken.
    if (!item->property("gradient").isNull() && item->property("gradient").value<QObject *>())
        return false;
    return item->property("color").value<QColor>().alpha() == 255 && shownOpacity(item) > 0.99;
}

// Any visible fill, gradient or border makes a rectangle count as a box that a text inside must
// stay within.
bool paintsABox(const QQuickItem *item)
{
    if (!item->inherits("QQuickRectangle") || item->width() < 1 || item->height() < 1)
        return false;
    if (item->property("color").value<QColor>().alpha() > 0)
        return true;
    if (item->property("gradient").value<QObject *>())
        return true;
    QObject *border = item->property("border").value<QObject *>();
    return border && border->property("width").toReal() > 0
        && border->property("color").value<QColor>().alpha() > 0;
}

// What an opaque rectangle hides for sure: all of it but its rounded corners.
QRectF coveredRect(const QQuickItem *cover)
{
    // The inset is 30% of the radius, with the radius capped at half the shorter side. A 100×40
    // rectangle with radius 20 gives min(20, 20)·0.3 = 6, so 6 px comes off each side.
    const qreal corner = qMin(cover->property("radius").toReal(), qMin(cover->width(), cover->height()) / 2) * 0.3;
    return sceneRect(cover).adjusted(corner, corner, -corner, -corner);
}

// The part of `area` that is left when the band `cover` lies over it; `area` stays as it is
// when the cover takes a piece that leaves no rectangle.
QRectF uncovered(QRectF area, const QRectF &cover)
{
    // Only whole bands are taken off. For the area 0,0 100×50 and the cover 0,40 100×20, the cover
    // spans the full width and reaches past the bottom, so the result is 0,0 100×40. A cover in a
    // corner or in the middle leaves the area as it is.
    if (!area.intersects(cover))
        return area;
    if (cover.contains(area))
        return {};
    if (cover.left() <= area.left() && cover.right() >= area.right()) {
        if (cover.top() <= area.top())
            area.setTop(cover.bottom());
        else if (cover.bottom() >= area.bottom())
            area.setBottom(cover.top());
    } else if (cover.top() <= area.top() && cover.bottom() >= area.bottom()) {
        if (cover.left() <= area.left())
            area.setLeft(cover.right());
        else if (cover.right() >= area.right())
            area.setRight(cover.left());
    }
    return area;
}

QString describe(const QQuickItem *item)
{
    // The text is cut to 39 characters plus an ellipsis. The name is the item's own objectName, or
    // "in" and the name of the nearest named ancestor.
    QString text = item->property("text").toString().simplified();
    if (text.size() > 40)
        text = text.left(39) + QChar(0x2026);
    QString name = item->objectName();
    for (const QQuickItem *at = item->parentItem(); name.isEmpty() && at; at = at->parentItem())
        if (!at->objectName().isEmpty())
            name = QStringLiteral("in ") + at->objectName();
    return QStringLiteral("\"%1\" (%2)").arg(text, name.isEmpty() ? QStringLiteral("unnamed") : name);
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(qRound(rect.x()))
        .arg(qRound(rect.y()))
        .arg(qRound(rect.width()))
        .arg(qRound(rect.height()));
}

// What a user works: a button or an input field, text or none.
bool isControl(const QQuickItem *item)
{
    // A field counts whether or not it holds text.
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit");
}

// The visible items below `item` (itself included) that are texts, controls or opaque rectangles;
// popups are left out unless `intoPopups`.
void collectShown(QQuickItem *item, bool intoPopups, QList<QQuickItem *> &texts, QList<QQuickItem *> &controls,
    QList<QQuickItem *> &covers)
{
    // A hidden or nearly transparent item prunes its whole subtree.
    if (!item->isVisible() || item->opacity() < 0.02)
        return;
    if (!intoPopups && isPopupItem(item))
        return;
    // `seen` gates controls only. A text needs non-blank text, positive width and a shown opacity
    // above 0.05, but no height.
    const bool seen = item->width() > 0 && item->height() > 0 && shownOpacity(item) > 0.05;
    if (isText(item) && !item->property("text").toString().trimmed().isEmpty() && item->width() > 0
        && shownOpacity(item) > 0.05)
        texts.append(item);
    else if (paintsOpaque(item) && item->width() > 0 && item->height() > 0)
        covers.append(item);
    if (isControl(item) && seen && item->isEnabled())
        controls.append(item);
    for (QQuickItem *child : item->childItems())
        collectShown(child, intoPopups, texts, controls, covers);
}

// The part of `area` that the boxes clipping `item` let through.
QRectF clippedByAncestors(const QQuickItem *item, QRectF area)
{
    // Intersects with the own rectangle of every clipping ancestor up to the root; the result is
    // empty if any clipper misses the area.
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem())
        if (at->clip())
            area &= sceneRect(at);
    return area;
}

bool fullTextOffered(const QQuickItem *text)
{
    // Checks the text and every ancestor for an attached ToolTip whose text contains the whole
    // text, so a tooltip on a surrounding button counts.
    const QString full = text->property("text").toString().simplified();
    for (const QQuickItem *at = text; at; at = at->parentItem())
        for (const QObject *child : at->children())
            if (child->inherits("QQuickToolTipAttached")
                && child->property("text").toString().simplified().contains(full))
                return true;
    return false;
}

// Whether a view around the item can move `area` (where it is seen, in the window) out from
// under every one of `covers` and keep it inside the view and the window, as content that
// scrolls under a fixed bar is. A cover that the view moves too stays where it lies on the item.
bool scrollsClear(
    const QQuickItem *item, const QRectF &area, const QList<const QQuickItem *> &covers, const QRectF &windowRect)
{
    // For each orientation, the nearest scrolling ancestor is tried. Each candidate shift lines an
    // edge of the area up with an edge of a cover. For an area spanning y 50 to 70 under a cover
    // hidden from 0 to 60, the shifts are 60−50 = 10 and 0−70 = −70.
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        const QQuickItem *view = item->parentItem();
        while (view && !scrollsAlong(view, orientation))
            view = view->parentItem();
        if (!view)
            continue;
        const bool vertical = orientation == Qt::Vertical;
        const qreal extent = view->property(vertical ? "contentHeight" : "contentWidth").toReal();
        const qreal size = vertical ? view->height() : view->width();
        const qreal at = view->property(vertical ? "contentY" : "contentX").toReal();
        const qreal start = view->property(vertical ? "originY" : "originX").toReal();
        // How far the content can move towards its end (back to its start) and the other way.
        const qreal back = at - start;
        const qreal on = qMax(0.0, start + extent - size - at);
        const QRectF bounds = sceneRect(view) & windowRect;
        QList<qreal> shifts;
        for (const QQuickItem *cover : covers) {
            const QRectF hidden = clippedByAncestors(cover, coveredRect(cover));
            shifts << (vertical ? hidden.bottom() - area.top() : hidden.right() - area.left())
                   << (vertical ? hidden.top() - area.bottom() : hidden.left() - area.right());
        }
        for (qreal shift : shifts) {
            // A positive shift needs the content to move back towards its start, so it is bounded
            // by `back`; a negative one is bounded by `on`. With contentY 30 and originY 0, back
            // is 30, so a shift of 10 fits. Each bound allows 0.5 px.
            if (shift > back + 0.5 || -shift > on + 0.5)
                continue;
            const QRectF moved = vertical ? area.translated(0, shift) : area.translated(shift, 0);
            // The moved area must stay within the view and the window, give or take 1 px.
            if (!bounds.adjusted(-1, -1, 1, 1).contains(moved))
                continue;
            bool clear = true;
            for (const QQuickItem *cover : covers) {
                QRectF hidden = clippedByAncestors(cover, coveredRect(cover));
                // A cover inside the view scrolls with the content, so it moves by the same shift;
                // a fixed bar stays put.
                if (isAncestor(view, cover))
                    hidden.translate(vertical ? 0 : shift, vertical ? shift : 0);
                const QRectF both = moved & hidden;
                if (both.width() > 1 && both.height() > 1)
                    clear = false;
            }
            if (clear)
                return true;
        }
    }
    return false;
}

// The opaque boxes drawn over `item` that hide a part of `area`.
QList<const QQuickItem *> coversOver(const QQuickItem *item, const QRectF &area, const QList<QQuickItem *> &covers)
{
    QList<const QQuickItem *> over;
    for (const QQuickItem *cover : covers) {
        // A cover inside the item, such as its own background, is skipped, as is any cover drawn
        // beneath it.
        if (isAncestor(item, cover) || !drawnOver(cover, item))
            continue;
        const QRectF both = area & clippedByAncestors(cover, coveredRect(cover));
        if (both.width() > 1 && both.height() > 1)
            over.append(cover);
    }
    return over;
}

} // namespace

// Returns "no window" for null. Otherwise it returns one message per fault found, and an empty
// list when the layout passes.
QStringList textLayoutFaults(QQuickWindow *window)
{
    QStringList faults;
    if (!window)
        return {QStringLiteral("no window")};
    const QRectF windowRect(0, 0, window->width(), window->height());

    QList<QQuickItem *> popups;
    // Stops at each popup item. Tooltips are neither collected nor entered.
    const std::function<void(QQuickItem *)> findPopups = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (isPopupItem(item)) {
            if (!isToolTipItem(item))
                popups.append(item);
            return;
        }
        for (QQuickItem *child : item->childItems())
            findPopups(child);
    };
    findPopups(window->contentItem());

    QList<QQuickItem *> texts;
    QList<QQuickItem *> controls;
    QList<QQuickItem *> covers;
    // When a popup other than a tooltip is open, only the popups' contents are checked and the
    // page beneath is not. Each popup must lie within the window, give or take 1 px.
    if (popups.isEmpty()) {
        collectShown(window->contentItem(), false, texts, controls, covers);
    } else {
        for (QQuickItem *popup : popups) {
            const QRectF area = sceneRect(popup);
            if (!windowRect.adjusted(-1, -1, 1, 1).contains(area))
                faults.append(QStringLiteral("popup %1 at %2 leaves the window")
                                  .arg(describe(popup), describe(area)));
            collectShown(popup, true, texts, controls, covers);
        }
    }

    struct Shown {
        QQuickItem *item;
        QRectF area; // what is seen of it, in the window
    };
    QList<Shown> shown;
    for (QQuickItem *text : texts) {
        const QRectF drawn = drawnRect(text);
        // A text that clips itself is cut to its own rectangle first; then each clipping ancestor
        // cuts it.
        QRectF area = clippedByAncestors(text, text->clip() ? drawn & sceneRect(text) : drawn);
        const QList<const QQuickItem *> over = coversOver(text, area & windowRect, covers);
        // A cover is a fault only when no view around the text can scroll it clear.
        if (!over.isEmpty() && !scrollsClear(text, area & windowRect, over, windowRect))
            faults.append(QStringLiteral("%1 at %2 is under %3 at %4")
                              .arg(describe(text), describe(area & windowRect), describe(over.first()),
                                  describe(sceneRect(over.first()))));
        // The covered bands come off, so the checks below and the overlap test use only what is
        // seen; a fully covered text is skipped.
        for (const QQuickItem *cover : over)
            if (!area.isEmpty())
                area = uncovered(area, clippedByAncestors(cover, coveredRect(cover)));
        if (area.isEmpty() || !(area & windowRect).isValid() || (area & windowRect).isEmpty())
            continue;

        // Uses the full drawn extent, not the seen area, with 1 px of slack on each side.
        const auto leaves = [&](const QRectF &box, Qt::Orientation orientation) {
            return orientation == Qt::Horizontal
                ? drawn.left() < box.left() - 1 || drawn.right() > box.right() + 1
                : drawn.top() < box.top() - 1 || drawn.bottom() > box.bottom() + 1;
        };
        for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            // Running past the window is allowed only when some ancestor scrolls along that
            // orientation.
            if (leaves(windowRect, orientation) && !scrolledBetween(text, nullptr, orientation))
                faults.append(QStringLiteral("%1 at %2 leaves the window").arg(describe(text), describe(drawn)));
            if (text->clip() && leaves(sceneRect(text), orientation))
                faults.append(QStringLiteral("%1 is cut by its own bounds").arg(describe(text)));
            // Only the nearest clipping ancestor that cuts the text, is not itself a view
            // scrolling that way, and has no such view below it gives a fault, one per
            // orientation.
            for (const QQuickItem *at = text->parentItem(); at; at = at->parentItem())
                if (at->clip() && leaves(sceneRect(at), orientation) && !scrollsAlong(at, orientation)
                    && !scrolledBetween(text, at, orientation)) {
                    faults.append(QStringLiteral("%1 at %2 is cut by %3 at %4")
                                      .arg(describe(text), describe(drawn), describe(at), describe(sceneRect(at))));
                    break;
                }
        }
        // Finds the nearest painted box, stopping at a popup or a flickable. The drawn text must
        // stay within that box, give or take 1 px.
        for (const QQuickItem *at = text->parentItem(); at; at = at->parentItem()) {
            if (isPopupItem(at) || at->inherits("QQuickFlickable"))
                break;
            if (paintsABox(at)) {
                const QRectF box = sceneRect(at);
                if (!box.adjusted(-1, -1, 1, 1).contains(drawn))
                    faults.append(QStringLiteral("%1 at %2 runs out of its box %3 at %4")
                                      .arg(describe(text), describe(drawn), describe(at), describe(box)));
                break;
            }
        }
        // A text that is elided passes only when a tooltip somewhere on its chain offers the whole
        // text.
        if (text->property("truncated").toBool() && !fullTextOffered(text))
            faults.append(QStringLiteral("%1 is elided and its full text is nowhere to be had").arg(describe(text)));
        // Kept clipped to the window for the pairwise overlap test below.
        shown.append({text, area & windowRect});
    }

    // A control that shows no text of its own (an icon button, an empty field) may not leave the
    // window or lie under another item either.
    for (QQuickItem *control : controls) {
        // Every button is checked here, with or without text.
        if (control->property("text").toString().trimmed().size() > 0 && !control->inherits("QQuickAbstractButton"))
            continue; // a field with text: its text is looked at above
        const QRectF area = clippedByAncestors(control, sceneRect(control));
        if (!area.isValid() || area.isEmpty())
            continue;
        // Each orientation in which the control scrolls relaxes the window bounds on that axis
        // only.
        const bool horizontal = scrolledBetween(control, nullptr, Qt::Horizontal);
        const bool vertical = scrolledBetween(control, nullptr, Qt::Vertical);
        if ((!horizontal && (area.left() < -1 || area.right() > windowRect.right() + 1))
            || (!vertical && (area.top() < -1 || area.bottom() > windowRect.bottom() + 1)))
            faults.append(QStringLiteral("control %1 at %2 leaves the window").arg(describe(control), describe(area)));
        const QRectF inWindow = area & windowRect;
        if (!inWindow.isValid() || inWindow.isEmpty())
            continue;
        const QList<const QQuickItem *> over = coversOver(control, inWindow, covers);
        if (!over.isEmpty() && !scrollsClear(control, inWindow, over, windowRect))
            faults.append(QStringLiteral("control %1 at %2 is under %3 at %4")
                              .arg(describe(control), describe(inWindow), describe(over.first()),
                                  describe(sceneRect(over.first()))));
    }

    // Every pair of seen texts is compared, skipping pairs where one holds the other. An overlap
    // counts only when it exceeds 2 px in both directions.
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const Shown &a = shown[i];
            const Shown &b = shown[j];
            if (isAncestor(a.item, b.item) || isAncestor(b.item, a.item))
                continue;
            const QRectF both = a.area & b.area;
            if (both.width() > 2 && both.height() > 2)
                faults.append(QStringLiteral("%1 at %2 overlaps %3 at %4")
                                  .arg(describe(a.item), describe(a.area), describe(b.item), describe(b.area)));
        }
    // The same message can be added once per orientation, for example "leaves the window", so
    // duplicates are removed.
    faults.removeDuplicates();
    return faults;
}

} // namespace WindowTesting
