#include "icon_image_provider.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int defaultLength = 24;

// Paths in the icon's own coordinates, from (0, 0) to (w, h); angles in radians, clockwise from
// three o'clock, as a 2D canvas gives them.
class Sketch
{
public:
    Sketch(QPainter &painter, const QColor &colour, qreal w, qreal h)
        : m_painter(painter)
        , m_colour(colour)
        , w(w)
        , h(h)
    {
        QPen pen(colour, std::max(1.5, w / 12));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        m_pen = pen;
        m_path.setFillRule(Qt::WindingFill);
    }

    void moveTo(qreal x, qreal y) { m_path.moveTo(w * x, h * y); }
    void lineTo(qreal x, qreal y) { m_path.lineTo(w * x, h * y); }
    void close() { m_path.closeSubpath(); }
    void curveTo(qreal x1, qreal y1, qreal x2, qreal y2, qreal x, qreal y)
    {
        m_path.cubicTo(w * x1, h * y1, w * x2, h * y2, w * x, h * y);
    }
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

    // Each fill or stroke ends the path; the next one starts afresh.
    void fill()
    {
        m_painter.fillPath(m_path, m_colour);
        restart();
    }
    void stroke()
    {
        m_painter.strokePath(m_path, m_pen);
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
    QPen m_pen;
    QPainterPath m_path;

public:
    const qreal w;
    const qreal h;
};

void heart(Sketch &s)
{
    s.moveTo(0.5, 0.85);
    s.curveTo(0.1, 0.58, 0.05, 0.32, 0.22, 0.2);
    s.curveTo(0.36, 0.1, 0.47, 0.2, 0.5, 0.3);
    s.curveTo(0.53, 0.2, 0.64, 0.1, 0.78, 0.2);
    s.curveTo(0.95, 0.32, 0.9, 0.58, 0.5, 0.85);
    s.close();
}

void bookmark(Sketch &s)
{
    s.moveTo(0.26, 0.14);
    s.lineTo(0.74, 0.14);
    s.lineTo(0.74, 0.86);
    s.lineTo(0.5, 0.68);
    s.lineTo(0.26, 0.86);
    s.close();
}

void star(Sketch &s)
{
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? 0.42 : 0.18;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal x = 0.5 + r * std::cos(a);
        const qreal y = 0.53 + r * std::sin(a) * s.w / s.h;
        if (i == 0)
            s.moveTo(x, y);
        else
            s.lineTo(x, y);
    }
    s.close();
}

void draw(Sketch &s, const QString &name)
{
    const QColor black(Qt::black);
    if (name == QLatin1String("heart")) {
        heart(s);
        s.fill();
    } else if (name == QLatin1String("heartOutline")) {
        heart(s);
        s.stroke();
    } else if (name == QLatin1String("bookmark")) {
        bookmark(s);
        s.fill();
    } else if (name == QLatin1String("bookmarkOutline")) {
        bookmark(s);
        s.stroke();
    } else if (name == QLatin1String("star")) {
        star(s);
        s.fill();
    } else if (name == QLatin1String("play")) {
        s.moveTo(0.3, 0.2);
        s.lineTo(0.8, 0.5);
        s.lineTo(0.3, 0.8);
        s.close();
        s.fill();
    } else if (name == QLatin1String("sync")) {
        s.arc(0.5, 0.5, 0.3, M_PI * 0.15, M_PI * 0.85);
        s.stroke();
        s.arc(0.5, 0.5, 0.3, M_PI * 1.15, M_PI * 1.85);
        s.stroke();
        s.moveTo(0.82, 0.3);
        s.lineTo(0.78, 0.5);
        s.lineTo(0.62, 0.38);
        s.stroke();
        s.moveTo(0.18, 0.7);
        s.lineTo(0.22, 0.5);
        s.lineTo(0.38, 0.62);
        s.stroke();
    } else if (name == QLatin1String("error")) {
        s.arc(0.5, 0.5, 0.38, 0, M_PI * 2);
        s.fill();
        s.fillRect(0.45, 0.26, 0.1, 0.3, black);
        s.fillRect(0.45, 0.63, 0.1, 0.1, black);
    } else if (name == QLatin1String("help")) {
        s.arc(0.5, 0.5, 0.38, 0, M_PI * 2);
        s.stroke();
        s.arc(0.5, 0.4, 0.12, M_PI, M_PI * 2.3);
        s.lineTo(0.5, 0.6);
        s.stroke();
        s.fillRect(0.46, 0.68, 0.08, 0.08);
    } else if (name == QLatin1String("tune")) {
        s.moveTo(0.15, 0.3);
        s.lineTo(0.85, 0.3);
        s.moveTo(0.15, 0.7);
        s.lineTo(0.85, 0.7);
        s.stroke();
        s.arc(0.35, 0.3, 0.09, 0, M_PI * 2);
        s.fill();
        s.arc(0.65, 0.7, 0.09, 0, M_PI * 2);
        s.fill();
    } else if (name == QLatin1String("close")) {
        s.moveTo(0.25, 0.25);
        s.lineTo(0.75, 0.75);
        s.moveTo(0.75, 0.25);
        s.lineTo(0.25, 0.75);
        s.stroke();
    } else if (name == QLatin1String("search")) {
        s.arc(0.42, 0.42, 0.24, 0, M_PI * 2);
        s.stroke();
        s.moveTo(0.6, 0.6);
        s.lineTo(0.84, 0.84);
        s.stroke();
    } else if (name == QLatin1String("plus")) {
        s.moveTo(0.5, 0.2);
        s.lineTo(0.5, 0.8);
        s.moveTo(0.2, 0.5);
        s.lineTo(0.8, 0.5);
        s.stroke();
    } else if (name == QLatin1String("gear")) {
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            s.moveTo(0.5 + std::cos(a) * 0.28, 0.5 + std::sin(a) * 0.28);
            s.lineTo(0.5 + std::cos(a) * 0.4, 0.5 + std::sin(a) * 0.4);
        }
        s.stroke();
        s.arc(0.5, 0.5, 0.25, 0, M_PI * 2);
        s.stroke();
        s.arc(0.5, 0.5, 0.09, 0, M_PI * 2);
        s.stroke();
    } else if (name == QLatin1String("logout")) {
        s.moveTo(0.45, 0.2);
        s.lineTo(0.2, 0.2);
        s.lineTo(0.2, 0.8);
        s.lineTo(0.45, 0.8);
        s.moveTo(0.4, 0.5);
        s.lineTo(0.85, 0.5);
        s.moveTo(0.7, 0.35);
        s.lineTo(0.85, 0.5);
        s.lineTo(0.7, 0.65);
        s.stroke();
    } else if (name == QLatin1String("warning")) {
        s.moveTo(0.5, 0.12);
        s.lineTo(0.9, 0.84);
        s.lineTo(0.1, 0.84);
        s.close();
        s.fill();
        s.fillRect(0.46, 0.38, 0.08, 0.24, black);
        s.fillRect(0.46, 0.68, 0.08, 0.08, black);
    } else if (name == QLatin1String("update")) {
        s.arc(0.5, 0.5, 0.32, M_PI * 0.6, M_PI * 2.3);
        s.stroke();
        s.moveTo(0.5, 0.32);
        s.lineTo(0.5, 0.56);
        s.lineTo(0.66, 0.64);
        s.stroke();
    } else if (name == QLatin1String("download")) {
        s.moveTo(0.5, 0.15);
        s.lineTo(0.5, 0.65);
        s.moveTo(0.3, 0.45);
        s.lineTo(0.5, 0.65);
        s.lineTo(0.7, 0.45);
        s.moveTo(0.2, 0.85);
        s.lineTo(0.8, 0.85);
        s.stroke();
    } else if (name == QLatin1String("movie")) {
        s.strokeRect(0.15, 0.25, 0.7, 0.55);
        s.moveTo(0.15, 0.25);
        s.lineTo(0.3, 0.1);
        s.lineTo(0.85, 0.1);
        s.lineTo(0.85, 0.25);
        s.stroke();
        s.moveTo(0.42, 0.4);
        s.lineTo(0.62, 0.52);
        s.lineTo(0.42, 0.64);
        s.close();
        s.fill();
    } else if (name == QLatin1String("tv")) {
        s.strokeRect(0.12, 0.25, 0.76, 0.52);
        s.moveTo(0.35, 0.88);
        s.lineTo(0.65, 0.88);
        s.moveTo(0.38, 0.1);
        s.lineTo(0.5, 0.25);
        s.lineTo(0.62, 0.1);
        s.stroke();
    } else if (name == QLatin1String("check")) {
        s.moveTo(0.22, 0.52);
        s.lineTo(0.42, 0.72);
        s.lineTo(0.8, 0.3);
        s.stroke();
    }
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
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Sketch sketch(painter, colour, size.width(), size.height());
    draw(sketch, name);
    return image;
}
