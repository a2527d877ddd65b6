import QtQuick
import Zerlith

// The detail pages' line icons, drawn so that no icon font is needed.
Canvas {
    id: icon
    property string name
    property color color: Theme.textPrimary
    implicitWidth: 24
    implicitHeight: 24
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const c = getContext("2d")
        const w = width, h = height
        c.reset()
        c.strokeStyle = color
        c.fillStyle = color
        c.lineWidth = Math.max(1.5, w / 12)
        c.lineJoin = "round"
        c.lineCap = "round"
        c.beginPath()
        switch (name) {
        case "play":
            c.moveTo(w * 0.28, h * 0.18); c.lineTo(w * 0.82, h * 0.5); c.lineTo(w * 0.28, h * 0.82); c.closePath(); c.fill()
            break
        case "download":
            c.moveTo(w * 0.5, h * 0.15); c.lineTo(w * 0.5, h * 0.65)
            c.moveTo(w * 0.28, h * 0.45); c.lineTo(w * 0.5, h * 0.67); c.lineTo(w * 0.72, h * 0.45)
            c.moveTo(w * 0.2, h * 0.85); c.lineTo(w * 0.8, h * 0.85); c.stroke()
            break
        case "info":
            c.arc(w * 0.5, h * 0.5, w * 0.4, 0, Math.PI * 2); c.stroke()
            c.beginPath(); c.moveTo(w * 0.5, h * 0.45); c.lineTo(w * 0.5, h * 0.72); c.stroke()
            c.beginPath(); c.arc(w * 0.5, h * 0.31, w * 0.05, 0, Math.PI * 2); c.fill()
            break
        case "back":
            c.moveTo(w * 0.8, h * 0.5); c.lineTo(w * 0.2, h * 0.5)
            c.moveTo(w * 0.45, h * 0.22); c.lineTo(w * 0.18, h * 0.5); c.lineTo(w * 0.45, h * 0.78); c.stroke()
            break
        case "film":
            c.rect(w * 0.15, h * 0.12, w * 0.7, h * 0.76); c.stroke()
            for (let i = 0; i < 4; ++i) {
                c.fillRect(w * 0.2, h * (0.18 + i * 0.18), w * 0.08, h * 0.08)
                c.fillRect(w * 0.72, h * (0.18 + i * 0.18), w * 0.08, h * 0.08)
            }
            c.beginPath(); c.moveTo(w * 0.33, h * 0.5); c.lineTo(w * 0.67, h * 0.5); c.stroke()
            break
        case "tv":
            c.rect(w * 0.1, h * 0.25, w * 0.8, h * 0.55); c.stroke()
            c.beginPath(); c.moveTo(w * 0.35, h * 0.08); c.lineTo(w * 0.5, h * 0.24); c.lineTo(w * 0.65, h * 0.08); c.stroke()
            c.beginPath(); c.moveTo(w * 0.3, h * 0.9); c.lineTo(w * 0.7, h * 0.9); c.stroke()
            break
        case "hourglass":
            c.moveTo(w * 0.25, h * 0.12); c.lineTo(w * 0.75, h * 0.12); c.lineTo(w * 0.25, h * 0.88)
            c.lineTo(w * 0.75, h * 0.88); c.closePath(); c.stroke()
            break
        case "error":
            c.arc(w * 0.5, h * 0.5, w * 0.4, 0, Math.PI * 2); c.stroke()
            c.beginPath(); c.moveTo(w * 0.5, h * 0.28); c.lineTo(w * 0.5, h * 0.55); c.stroke()
            c.beginPath(); c.arc(w * 0.5, h * 0.7, w * 0.05, 0, Math.PI * 2); c.fill()
            break
        case "check":
            c.moveTo(w * 0.2, h * 0.52); c.lineTo(w * 0.42, h * 0.74); c.lineTo(w * 0.82, h * 0.3); c.stroke()
            break
        case "box":
            c.rect(w * 0.15, h * 0.15, w * 0.7, h * 0.7); c.stroke()
            break
        case "boxChecked":
            c.rect(w * 0.15, h * 0.15, w * 0.7, h * 0.7); c.stroke()
            c.beginPath(); c.moveTo(w * 0.3, h * 0.5); c.lineTo(w * 0.45, h * 0.65); c.lineTo(w * 0.72, h * 0.36); c.stroke()
            break
        case "star": {
            const cx = w / 2, cy = h / 2, outer = w * 0.45, inner = w * 0.19
            for (let i = 0; i < 10; ++i) {
                const r = i % 2 === 0 ? outer : inner
                const a = -Math.PI / 2 + i * Math.PI / 5
                if (i === 0) c.moveTo(cx + r * Math.cos(a), cy + r * Math.sin(a))
                else c.lineTo(cx + r * Math.cos(a), cy + r * Math.sin(a))
            }
            c.closePath(); c.fill()
            break
        }
        }
    }
}
