#include "icon_image_provider.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int defaultLength = 24;

// Paths in the icon's own coordinates, from (0, 0) to (w, h); angles in radians, clockwise from
// three o'clock, as a 2D canvas gives them.
class Sketch
{
public:
    Sketch(QPainter &painter, const QColor &colour, qreal w, qreal h, qreal penShare)
        : m_painter(painter)
        , m_colour(colour)
        , w(w)
        , h(h)
    {
        m_pen.setCapStyle(Qt::RoundCap);
        m_pen.setJoinStyle(Qt::RoundJoin);
        setPenShare(penShare);
        m_path.setFillRule(Qt::WindingFill);
    }

    // Lines are the width over `share` wide, and never thinner than 1.5 pixels.
    void setPenShare(qreal share) { m_pen.setWidthF(std::max(1.5, w / share)); }

    void moveTo(qreal x, qreal y) { m_path.moveTo(w * x, h * y); }
    void lineTo(qreal x, qreal y) { m_path.lineTo(w * x, h * y); }
    void close() { m_path.closeSubpath(); }
    // A line of its own through the points.
    void line(std::initializer_list<QPointF> points)
    {
        bool first = true;
        for (const QPointF &p : points) {
            if (first)
                moveTo(p.x(), p.y());
            else
                lineTo(p.x(), p.y());
            first = false;
        }
    }
    // A closed line through the points.
    void polygon(std::initializer_list<QPointF> points)
    {
        line(points);
        close();
    }
    void curveTo(qreal x1, qreal y1, qreal x2, qreal y2, qreal x, qreal y)
    {
        m_path.cubicTo(w * x1, h * y1, w * x2, h * y2, w * x, h * y);
    }
    void quadTo(qreal x1, qreal y1, qreal x, qreal y) { m_path.quadTo(w * x1, h * y1, w * x, h * y); }
    // An arc about (x, y) of radius r (a share of the width), from one angle clockwise to another;
    // it starts a line of its own unless `joined`, when it follows on from the path's end.
    void arc(qreal x, qreal y, qreal r, qreal from, qreal to, bool joined = false)
    {
        const QRectF box(w * x - w * r, h * y - w * r, 2 * w * r, 2 * w * r);
        const qreal start = -from * 180 / M_PI;
        const qreal sweep = -(to - from) * 180 / M_PI;
        if (!joined)
            m_path.arcMoveTo(box, start);
        m_path.arcTo(box, start, sweep);
    }
    void circle(qreal x, qreal y, qreal r) { arc(x, y, r, 0, M_PI * 2); }
    void rect(qreal x, qreal y, qreal width, qreal height) { m_path.addRect(w * x, h * y, w * width, h * height); }
    void ellipse(qreal x, qreal y, qreal width, qreal height)
    {
        m_path.addEllipse(QRectF(w * x, h * y, w * width, h * height));
    }

    // Each fill or stroke ends the path; the next one starts afresh.
    void fill()
    {
        m_painter.fillPath(m_path, m_colour);
        restart();
    }
    void stroke(const QColor &colour = QColor())
    {
        QPen pen = m_pen;
        if (colour.isValid())
            pen.setColor(colour);
        m_painter.strokePath(m_path, pen);
        restart();
    }
    void strokeRect(qreal x, qreal y, qreal width, qreal height)
    {
        QPainterPath box;
        box.addRect(w * x, h * y, w * width, h * height);
        m_painter.strokePath(box, m_pen);
    }
    void fillRect(qreal x, qreal y, qreal width, qreal height, const QColor &colour = QColor())
    {
        m_painter.fillRect(QRectF(w * x, h * y, w * width, h * height), colour.isValid() ? colour : m_colour);
    }

private:
    void restart()
    {
        m_path = QPainterPath();
        m_path.setFillRule(Qt::WindingFill);
    }

    QPainter &m_painter;
    QColor m_colour;
    QPen m_pen{m_colour};
    QPainterPath m_path;

public:
    const qreal w;
    const qreal h;
};

using Painter = void (*)(Sketch &);
using Glyphs = QHash<QString, Painter>;

const QColor black(Qt::black);
const QColor white(Qt::white);

// The shapes several icons share.

void heart(Sketch &s)
{
    s.moveTo(0.5, 0.85);
    s.curveTo(0.1, 0.58, 0.05, 0.32, 0.22, 0.2);
    s.curveTo(0.36, 0.1, 0.47, 0.2, 0.5, 0.3);
    s.curveTo(0.53, 0.2, 0.64, 0.1, 0.78, 0.2);
    s.curveTo(0.95, 0.32, 0.9, 0.58, 0.5, 0.85);
    s.close();
}

// The add screens' rounder heart.
void roundHeart(Sketch &s)
{
    s.moveTo(0.5, 0.85);
    s.curveTo(0.1, 0.6, 0.02, 0.3, 0.25, 0.18);
    s.curveTo(0.4, 0.1, 0.5, 0.25, 0.5, 0.3);
    s.curveTo(0.5, 0.25, 0.6, 0.1, 0.75, 0.18);
    s.curveTo(0.98, 0.3, 0.9, 0.6, 0.5, 0.85);
    s.close();
}

void bookmark(Sketch &s)
{
    s.polygon({{0.26, 0.14}, {0.74, 0.14}, {0.74, 0.86}, {0.5, 0.68}, {0.26, 0.86}});
}

// A five-pointed star about (0.5, y), its points `outer` and its notches `inner` from the middle
// (shares of the width).
void star(Sketch &s, qreal y, qreal outer, qreal inner)
{
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal px = 0.5 + r * std::cos(a);
        const qreal py = y + r * std::sin(a) * s.w / s.h;
        if (i == 0)
            s.moveTo(px, py);
        else
            s.lineTo(px, py);
    }
    s.close();
    s.fill();
}

void play(Sketch &s)
{
    s.polygon({{0.3, 0.2}, {0.8, 0.5}, {0.3, 0.8}});
    s.fill();
}

void cross(Sketch &s)
{
    s.line({{0.25, 0.25}, {0.75, 0.75}});
    s.line({{0.75, 0.25}, {0.25, 0.75}});
    s.stroke();
}

void plus(Sketch &s)
{
    s.line({{0.5, 0.2}, {0.5, 0.8}});
    s.line({{0.2, 0.5}, {0.8, 0.5}});
    s.stroke();
}

void back(Sketch &s)
{
    s.line({{0.8, 0.5}, {0.2, 0.5}});
    s.line({{0.45, 0.25}, {0.2, 0.5}, {0.45, 0.75}});
    s.stroke();
}

// A filled disc with a light exclamation mark.
void errorDisc(Sketch &s)
{
    s.circle(0.5, 0.5, 0.46);
    s.fill();
    s.fillRect(0.45, 0.22, 0.1, 0.36, white);
    s.fillRect(0.45, 0.66, 0.1, 0.1, white);
}

// The season screens' television, crossed out when `off`.
void seasonTv(Sketch &s, bool off)
{
    s.strokeRect(0.1, 0.26, 0.8, 0.56);
    s.line({{0.35, 0.1}, {0.5, 0.26}, {0.65, 0.1}});
    s.line({{0.3, 0.92}, {0.7, 0.92}});
    if (off)
        s.line({{0.08, 0.08}, {0.92, 0.92}});
    s.stroke();
}

// The add screens' arrow into a tray, or out of it when `up`.
void trayArrow(Sketch &s, bool up)
{
    s.line({{0.5, 0.12}, {0.5, 0.66}});
    if (up)
        s.line({{0.3, 0.32}, {0.5, 0.12}, {0.7, 0.32}});
    else
        s.line({{0.3, 0.46}, {0.5, 0.66}, {0.7, 0.46}});
    s.line({{0.15, 0.7}, {0.15, 0.86}, {0.85, 0.86}, {0.85, 0.7}});
    s.stroke();
}

// The library's icons (Icon without a set).
const Glyphs libraryGlyphs{
    {QStringLiteral("heart"),
        [](Sketch &s) {
            heart(s);
            s.fill();
        }},
    {QStringLiteral("heartOutline"),
        [](Sketch &s) {
            heart(s);
            s.stroke();
        }},
    {QStringLiteral("bookmark"),
        [](Sketch &s) {
            bookmark(s);
            s.fill();
        }},
    {QStringLiteral("bookmarkOutline"),
        [](Sketch &s) {
            bookmark(s);
            s.stroke();
        }},
    {QStringLiteral("star"), [](Sketch &s) { star(s, 0.53, 0.42, 0.18); }},
    {QStringLiteral("play"), play},
    {QStringLiteral("sync"),
        [](Sketch &s) {
            s.arc(0.5, 0.5, 0.3, M_PI * 0.15, M_PI * 0.85);
            s.stroke();
            s.arc(0.5, 0.5, 0.3, M_PI * 1.15, M_PI * 1.85);
            s.stroke();
            s.line({{0.82, 0.3}, {0.78, 0.5}, {0.62, 0.38}});
            s.stroke();
            s.line({{0.18, 0.7}, {0.22, 0.5}, {0.38, 0.62}});
            s.stroke();
        }},
    {QStringLiteral("error"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.38);
            s.fill();
            s.fillRect(0.45, 0.26, 0.1, 0.3, black);
            s.fillRect(0.45, 0.63, 0.1, 0.1, black);
        }},
    {QStringLiteral("help"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.38);
            s.stroke();
            s.arc(0.5, 0.4, 0.12, M_PI, M_PI * 2.3);
            s.lineTo(0.5, 0.6);
            s.stroke();
            s.fillRect(0.46, 0.68, 0.08, 0.08);
        }},
    {QStringLiteral("tune"),
        [](Sketch &s) {
            s.line({{0.15, 0.3}, {0.85, 0.3}});
            s.line({{0.15, 0.7}, {0.85, 0.7}});
            s.stroke();
            s.circle(0.35, 0.3, 0.09);
            s.fill();
            s.circle(0.65, 0.7, 0.09);
            s.fill();
        }},
    {QStringLiteral("close"), cross},
    {QStringLiteral("search"),
        [](Sketch &s) {
            s.circle(0.42, 0.42, 0.24);
            s.stroke();
            s.line({{0.6, 0.6}, {0.84, 0.84}});
            s.stroke();
        }},
    {QStringLiteral("plus"), plus},
    {QStringLiteral("gear"),
        [](Sketch &s) {
            for (int i = 0; i < 8; ++i) {
                const qreal a = i * M_PI / 4;
                s.moveTo(0.5 + std::cos(a) * 0.28, 0.5 + std::sin(a) * 0.28);
                s.lineTo(0.5 + std::cos(a) * 0.4, 0.5 + std::sin(a) * 0.4);
            }
            s.stroke();
            s.circle(0.5, 0.5, 0.25);
            s.stroke();
            s.circle(0.5, 0.5, 0.09);
            s.stroke();
        }},
    {QStringLiteral("logout"),
        [](Sketch &s) {
            s.line({{0.45, 0.2}, {0.2, 0.2}, {0.2, 0.8}, {0.45, 0.8}});
            s.line({{0.4, 0.5}, {0.85, 0.5}});
            s.line({{0.7, 0.35}, {0.85, 0.5}, {0.7, 0.65}});
            s.stroke();
        }},
    {QStringLiteral("warning"),
        [](Sketch &s) {
            s.polygon({{0.5, 0.12}, {0.9, 0.84}, {0.1, 0.84}});
            s.fill();
            s.fillRect(0.46, 0.38, 0.08, 0.24, black);
            s.fillRect(0.46, 0.68, 0.08, 0.08, black);
        }},
    {QStringLiteral("update"),
        [](Sketch &s) {
            s.arc(0.5, 0.5, 0.32, M_PI * 0.6, M_PI * 2.3);
            s.stroke();
            s.line({{0.5, 0.32}, {0.5, 0.56}, {0.66, 0.64}});
            s.stroke();
        }},
    {QStringLiteral("download"),
        [](Sketch &s) {
            s.line({{0.5, 0.15}, {0.5, 0.65}});
            s.line({{0.3, 0.45}, {0.5, 0.65}, {0.7, 0.45}});
            s.line({{0.2, 0.85}, {0.8, 0.85}});
            s.stroke();
        }},
    {QStringLiteral("movie"),
        [](Sketch &s) {
            s.strokeRect(0.15, 0.25, 0.7, 0.55);
            s.line({{0.15, 0.25}, {0.3, 0.1}, {0.85, 0.1}, {0.85, 0.25}});
            s.stroke();
            s.polygon({{0.42, 0.4}, {0.62, 0.52}, {0.42, 0.64}});
            s.fill();
        }},
    {QStringLiteral("tv"),
        [](Sketch &s) {
            s.strokeRect(0.12, 0.25, 0.76, 0.52);
            s.line({{0.35, 0.88}, {0.65, 0.88}});
            s.line({{0.38, 0.1}, {0.5, 0.25}, {0.62, 0.1}});
            s.stroke();
        }},
    {QStringLiteral("check"),
        [](Sketch &s) {
            s.line({{0.22, 0.52}, {0.42, 0.72}, {0.8, 0.3}});
            s.stroke();
        }},
};

// The detail pages' icons (set "detail").
const Glyphs detailGlyphs{
    {QStringLiteral("play"),
        [](Sketch &s) {
            s.polygon({{0.28, 0.18}, {0.82, 0.5}, {0.28, 0.82}});
            s.fill();
        }},
    {QStringLiteral("download"),
        [](Sketch &s) {
            s.line({{0.5, 0.15}, {0.5, 0.65}});
            s.line({{0.28, 0.45}, {0.5, 0.67}, {0.72, 0.45}});
            s.line({{0.2, 0.85}, {0.8, 0.85}});
            s.stroke();
        }},
    {QStringLiteral("info"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.4);
            s.stroke();
            s.line({{0.5, 0.45}, {0.5, 0.72}});
            s.stroke();
            s.circle(0.5, 0.31, 0.05);
            s.fill();
        }},
    {QStringLiteral("back"),
        [](Sketch &s) {
            s.line({{0.8, 0.5}, {0.2, 0.5}});
            s.line({{0.45, 0.22}, {0.18, 0.5}, {0.45, 0.78}});
            s.stroke();
        }},
    {QStringLiteral("film"),
        [](Sketch &s) {
            s.rect(0.15, 0.12, 0.7, 0.76);
            s.stroke();
            for (int i = 0; i < 4; ++i) {
                s.fillRect(0.2, 0.18 + i * 0.18, 0.08, 0.08);
                s.fillRect(0.72, 0.18 + i * 0.18, 0.08, 0.08);
            }
            s.line({{0.33, 0.5}, {0.67, 0.5}});
            s.stroke();
        }},
    {QStringLiteral("tv"),
        [](Sketch &s) {
            s.rect(0.1, 0.25, 0.8, 0.55);
            s.stroke();
            s.line({{0.35, 0.08}, {0.5, 0.24}, {0.65, 0.08}});
            s.stroke();
            s.line({{0.3, 0.9}, {0.7, 0.9}});
            s.stroke();
        }},
    {QStringLiteral("hourglass"),
        [](Sketch &s) {
            s.polygon({{0.25, 0.12}, {0.75, 0.12}, {0.25, 0.88}, {0.75, 0.88}});
            s.stroke();
        }},
    {QStringLiteral("error"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.4);
            s.stroke();
            s.line({{0.5, 0.28}, {0.5, 0.55}});
            s.stroke();
            s.circle(0.5, 0.7, 0.05);
            s.fill();
        }},
    {QStringLiteral("check"),
        [](Sketch &s) {
            s.line({{0.2, 0.52}, {0.42, 0.74}, {0.82, 0.3}});
            s.stroke();
        }},
    {QStringLiteral("box"),
        [](Sketch &s) {
            s.rect(0.15, 0.15, 0.7, 0.7);
            s.stroke();
        }},
    {QStringLiteral("boxChecked"),
        [](Sketch &s) {
            s.rect(0.15, 0.15, 0.7, 0.7);
            s.stroke();
            s.line({{0.3, 0.5}, {0.45, 0.65}, {0.72, 0.36}});
            s.stroke();
        }},
    {QStringLiteral("star"), [](Sketch &s) { star(s, 0.5, 0.45, 0.19); }},
};

// The series and season screens' and the add-torrent dialog's icons (set "season").
const Glyphs seasonGlyphs{
    {QStringLiteral("back"), back},
    {QStringLiteral("refresh"),
        [](Sketch &s) {
            s.arc(0.5, 0.5, 0.3, -M_PI * 0.35, M_PI * 1.45);
            s.stroke();
            s.polygon({{0.62, 0.1}, {0.8, 0.26}, {0.56, 0.34}});
            s.fill();
        }},
    {QStringLiteral("add"), plus},
    {QStringLiteral("addCircle"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.44);
            s.fill();
            s.line({{0.5, 0.28}, {0.5, 0.72}});
            s.line({{0.28, 0.5}, {0.72, 0.5}});
            s.stroke(white);
        }},
    {QStringLiteral("close"), cross},
    {QStringLiteral("film"),
        [](Sketch &s) {
            s.strokeRect(0.22, 0.12, 0.56, 0.76);
            for (int i = 0; i < 4; ++i) {
                s.fillRect(0.1, 0.18 + i * 0.18, 0.08, 0.08);
                s.fillRect(0.82, 0.18 + i * 0.18, 0.08, 0.08);
            }
            s.line({{0.22, 0.5}, {0.78, 0.5}});
            s.stroke();
        }},
    {QStringLiteral("tv"), [](Sketch &s) { seasonTv(s, false); }},
    {QStringLiteral("tvOff"), [](Sketch &s) { seasonTv(s, true); }},
    {QStringLiteral("star"), [](Sketch &s) { star(s, 0.53, 0.46, 0.19); }},
    {QStringLiteral("error"), errorDisc},
    {QStringLiteral("play"),
        [](Sketch &s) {
            s.polygon({{0.3, 0.18}, {0.82, 0.5}, {0.3, 0.82}});
            s.fill();
        }},
    {QStringLiteral("playCircle"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.42);
            s.stroke();
            s.polygon({{0.42, 0.32}, {0.68, 0.5}, {0.42, 0.68}});
            s.stroke();
        }},
    {QStringLiteral("check"),
        [](Sketch &s) {
            s.line({{0.2, 0.52}, {0.42, 0.74}, {0.82, 0.28}});
            s.stroke();
        }},
    {QStringLiteral("checkCircle"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.46);
            s.fill();
            s.line({{0.28, 0.52}, {0.44, 0.68}, {0.74, 0.36}});
            s.stroke(white);
        }},
    {QStringLiteral("clock"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.4);
            s.stroke();
            s.line({{0.5, 0.26}, {0.5, 0.5}, {0.68, 0.62}});
            s.stroke();
        }},
    {QStringLiteral("more"),
        [](Sketch &s) {
            for (int i = 0; i < 3; ++i) {
                s.circle(0.5, 0.22 + i * 0.28, 0.08);
                s.fill();
            }
        }},
    {QStringLiteral("link"),
        [](Sketch &s) {
            s.setPenShare(10);
            s.line({{0.46, 0.3}, {0.6, 0.16}});
            s.arc(0.72, 0.28, 0.17, -M_PI * 0.75, M_PI * 0.25, true);
            s.lineTo(0.54, 0.7);
            s.stroke();
            s.line({{0.54, 0.7}, {0.4, 0.84}});
            s.arc(0.28, 0.72, 0.17, M_PI * 0.25, M_PI * 1.25, true);
            s.lineTo(0.46, 0.3);
            s.stroke();
            s.line({{0.38, 0.62}, {0.62, 0.38}});
            s.stroke();
        }},
    {QStringLiteral("paste"),
        [](Sketch &s) {
            s.strokeRect(0.2, 0.18, 0.6, 0.72);
            s.fillRect(0.36, 0.1, 0.28, 0.16);
            s.line({{0.32, 0.48}, {0.68, 0.48}});
            s.line({{0.32, 0.66}, {0.6, 0.66}});
            s.stroke();
        }},
    {QStringLiteral("uploadFile"),
        [](Sketch &s) {
            s.polygon({{0.22, 0.08}, {0.58, 0.08}, {0.8, 0.3}, {0.8, 0.92}, {0.22, 0.92}});
            s.stroke();
            s.line({{0.51, 0.8}, {0.51, 0.42}});
            s.line({{0.36, 0.56}, {0.51, 0.42}, {0.66, 0.56}});
            s.stroke();
        }},
};

// The player's icons (set "player").
const Glyphs playerGlyphs{
    {QStringLiteral("play"), play},
    {QStringLiteral("pause"),
        [](Sketch &s) {
            s.fillRect(0.25, 0.2, 0.17, 0.6);
            s.fillRect(0.58, 0.2, 0.17, 0.6);
        }},
    {QStringLiteral("volume"),
        [](Sketch &s) {
            s.polygon({{0.15, 0.38}, {0.32, 0.38}, {0.52, 0.2}, {0.52, 0.8}, {0.32, 0.62}, {0.15, 0.62}});
            s.fill();
            s.arc(0.52, 0.5, 0.2, -0.8, 0.8);
            s.stroke();
            s.arc(0.52, 0.5, 0.34, -0.8, 0.8);
            s.stroke();
        }},
    {QStringLiteral("fullscreen"),
        [](Sketch &s) {
            s.line({{0.2, 0.4}, {0.2, 0.2}, {0.4, 0.2}});
            s.line({{0.6, 0.2}, {0.8, 0.2}, {0.8, 0.4}});
            s.line({{0.8, 0.6}, {0.8, 0.8}, {0.6, 0.8}});
            s.line({{0.4, 0.8}, {0.2, 0.8}, {0.2, 0.6}});
            s.stroke();
        }},
    {QStringLiteral("audiotrack"),
        [](Sketch &s) {
            s.line({{0.45, 0.72}, {0.45, 0.18}, {0.75, 0.28}});
            s.stroke();
            s.ellipse(0.2, 0.6, 0.27, 0.22);
            s.fill();
        }},
    {QStringLiteral("subtitles"),
        [](Sketch &s) {
            s.strokeRect(0.12, 0.22, 0.76, 0.56);
            s.fillRect(0.24, 0.56, 0.2, 0.08);
            s.fillRect(0.5, 0.56, 0.26, 0.08);
            s.fillRect(0.24, 0.4, 0.34, 0.08);
            s.fillRect(0.62, 0.4, 0.14, 0.08);
        }},
    {QStringLiteral("back"), back},
    {QStringLiteral("error"), errorDisc},
};

// The add screens' and the TMDb detail page's icons (set "add"), with thicker lines.
const Glyphs addGlyphs{
    {QStringLiteral("search"),
        [](Sketch &s) {
            s.circle(0.42, 0.42, 0.27);
            s.line({{0.62, 0.62}, {0.88, 0.88}});
            s.stroke();
        }},
    {QStringLiteral("movie"),
        [](Sketch &s) {
            s.rect(0.12, 0.2, 0.76, 0.6);
            for (int i = 0; i < 4; ++i) {
                const qreal x = 0.24 + i * 0.17;
                s.line({{x, 0.2}, {x, 0.3}});
                s.line({{x, 0.7}, {x, 0.8}});
            }
            s.stroke();
        }},
    {QStringLiteral("television"),
        [](Sketch &s) {
            s.rect(0.1, 0.25, 0.8, 0.55);
            s.line({{0.35, 0.08}, {0.5, 0.25}, {0.65, 0.08}});
            s.line({{0.3, 0.92}, {0.7, 0.92}});
            s.stroke();
        }},
    {QStringLiteral("playCircle"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.4);
            s.stroke();
            s.polygon({{0.42, 0.33}, {0.68, 0.5}, {0.42, 0.67}});
            s.fill();
        }},
    {QStringLiteral("play"), play},
    {QStringLiteral("download"), [](Sketch &s) { trayArrow(s, false); }},
    {QStringLiteral("upload"), [](Sketch &s) { trayArrow(s, true); }},
    {QStringLiteral("check"),
        [](Sketch &s) {
            s.line({{0.2, 0.52}, {0.42, 0.72}, {0.8, 0.3}});
            s.stroke();
        }},
    {QStringLiteral("checkCircle"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.42);
            s.stroke();
            s.line({{0.3, 0.52}, {0.45, 0.66}, {0.72, 0.36}});
            s.stroke();
        }},
    {QStringLiteral("close"), cross},
    {QStringLiteral("add"), plus},
    {QStringLiteral("back"), back},
    {QStringLiteral("expand"),
        [](Sketch &s) {
            s.line({{0.25, 0.38}, {0.5, 0.63}, {0.75, 0.38}});
            s.stroke();
        }},
    {QStringLiteral("warning"),
        [](Sketch &s) {
            s.polygon({{0.5, 0.1}, {0.92, 0.85}, {0.08, 0.85}});
            s.line({{0.5, 0.38}, {0.5, 0.6}});
            s.line({{0.5, 0.72}, {0.5, 0.73}});
            s.stroke();
        }},
    {QStringLiteral("diagnostic"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.22);
            for (int k = 0; k < 8; ++k) {
                const qreal a = k * M_PI / 4;
                s.line({{0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)},
                    {0.5 + 0.42 * std::cos(a), 0.5 + 0.42 * std::sin(a)}});
            }
            s.stroke();
        }},
    {QStringLiteral("clock"),
        [](Sketch &s) {
            s.circle(0.5, 0.5, 0.4);
            s.line({{0.5, 0.25}, {0.5, 0.5}, {0.68, 0.6}});
            s.stroke();
        }},
    {QStringLiteral("star"), [](Sketch &s) { star(s, 0.52, 0.45, 0.19); }},
    {QStringLiteral("person"),
        [](Sketch &s) {
            s.circle(0.5, 0.35, 0.18);
            s.moveTo(0.18, 0.9);
            s.quadTo(0.5, 0.45, 0.82, 0.9);
            s.stroke();
        }},
    {QStringLiteral("share"),
        [](Sketch &s) {
            s.circle(0.25, 0.5, 0.1);
            s.circle(0.75, 0.22, 0.1);
            s.circle(0.75, 0.78, 0.1);
            s.line({{0.34, 0.45}, {0.66, 0.27}});
            s.line({{0.34, 0.55}, {0.66, 0.73}});
            s.stroke();
        }},
    {QStringLiteral("heart"),
        [](Sketch &s) {
            roundHeart(s);
            s.fill();
        }},
    {QStringLiteral("heartOutline"),
        [](Sketch &s) {
            roundHeart(s);
            s.stroke();
        }},
};

struct IconSet {
    QLatin1String name;
    const Glyphs *glyphs;
    // Lines are the icon's width over this wide.
    qreal penShare;
};

const IconSet *iconSet(QStringView name)
{
    static const std::array<IconSet, 5> sets{{
        {QLatin1String(), &libraryGlyphs, 12},
        {QLatin1String("detail"), &detailGlyphs, 12},
        {QLatin1String("season"), &seasonGlyphs, 12},
        {QLatin1String("player"), &playerGlyphs, 12},
        {QLatin1String("add"), &addGlyphs, 11},
    }};
    for (const IconSet &set : sets) {
        if (name == set.name)
            return &set;
    }
    return nullptr;
}

} // namespace

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    const QColor colour(QLatin1Char('#') + id.section(QLatin1Char('/'), 1, 1));
    const QSize painted(requestedSize.width() > 0 ? requestedSize.width() : defaultLength,
        requestedSize.height() > 0 ? requestedSize.height() : defaultLength);
    if (size)
        *size = painted;
    return paint(name, colour.isValid() ? colour : QColor(Qt::white), painted);
}

QImage IconImageProvider::paint(const QString &name, const QColor &colour, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const IconSet *set = iconSet(dot < 0 ? QStringView() : QStringView(name).left(dot));
    const Painter painter = set ? set->glyphs->value(name.mid(dot + 1)) : nullptr;
    if (!painter)
        return image;
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    Sketch sketch(canvas, colour, size.width(), size.height(), set->penShare);
    painter(sketch);
    return image;
}
