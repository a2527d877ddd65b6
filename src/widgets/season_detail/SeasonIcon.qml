import QtQuick
import Zerlith

// The line icons of the series and season screens and the add-torrent dialog, drawn so that no
// icon font is needed.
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
        case "back":
            c.moveTo(w * 0.8, h * 0.5); c.lineTo(w * 0.2, h * 0.5)
            c.moveTo(w * 0.45, h * 0.25); c.lineTo(w * 0.2, h * 0.5); c.lineTo(w * 0.45, h * 0.75); c.stroke()
            break
        case "refresh":
            c.arc(w / 2, h / 2, w * 0.3, -Math.PI * 0.35, Math.PI * 1.45); c.stroke()
            c.beginPath()
            c.moveTo(w * 0.62, h * 0.1); c.lineTo(w * 0.8, h * 0.26); c.lineTo(w * 0.56, h * 0.34); c.closePath(); c.fill()
            break
        case "add":
            c.moveTo(w * 0.5, h * 0.2); c.lineTo(w * 0.5, h * 0.8)
            c.moveTo(w * 0.2, h * 0.5); c.lineTo(w * 0.8, h * 0.5); c.stroke()
            break
        case "addCircle":
            c.arc(w / 2, h / 2, w * 0.44, 0, Math.PI * 2); c.fill()
            c.beginPath(); c.strokeStyle = Theme.textPrimary
            c.moveTo(w * 0.5, h * 0.28); c.lineTo(w * 0.5, h * 0.72)
            c.moveTo(w * 0.28, h * 0.5); c.lineTo(w * 0.72, h * 0.5); c.stroke()
            break
        case "close":
            c.moveTo(w * 0.25, h * 0.25); c.lineTo(w * 0.75, h * 0.75)
            c.moveTo(w * 0.75, h * 0.25); c.lineTo(w * 0.25, h * 0.75); c.stroke()
            break
        case "film":
            c.strokeRect(w * 0.22, h * 0.12, w * 0.56, h * 0.76)
            for (let i = 0; i < 4; ++i) {
                c.fillRect(w * 0.1, h * (0.18 + i * 0.18), w * 0.08, h * 0.08)
                c.fillRect(w * 0.82, h * (0.18 + i * 0.18), w * 0.08, h * 0.08)
            }
            c.moveTo(w * 0.22, h * 0.5); c.lineTo(w * 0.78, h * 0.5); c.stroke()
            break
        case "tv":
        case "tvOff":
            c.strokeRect(w * 0.1, h * 0.26, w * 0.8, h * 0.56)
            c.moveTo(w * 0.35, h * 0.1); c.lineTo(w * 0.5, h * 0.26); c.lineTo(w * 0.65, h * 0.1)
            c.moveTo(w * 0.3, h * 0.92); c.lineTo(w * 0.7, h * 0.92)
            if (name === "tvOff") { c.moveTo(w * 0.08, h * 0.08); c.lineTo(w * 0.92, h * 0.92) }
            c.stroke()
            break
        case "star":
            for (let i = 0; i < 10; ++i) {
                const r = i % 2 === 0 ? w * 0.46 : w * 0.19
                const a = -Math.PI / 2 + i * Math.PI / 5
                const x = w / 2 + r * Math.cos(a), y = h * 0.53 + r * Math.sin(a)
                if (i === 0) c.moveTo(x, y); else c.lineTo(x, y)
            }
            c.closePath(); c.fill()
            break
        case "error":
            c.arc(w / 2, h / 2, w * 0.46, 0, Math.PI * 2); c.fill()
            c.fillStyle = Theme.textPrimary
            c.fillRect(w * 0.45, h * 0.22, w * 0.1, h * 0.36); c.fillRect(w * 0.45, h * 0.66, w * 0.1, h * 0.1)
            break
        case "play":
            c.moveTo(w * 0.3, h * 0.18); c.lineTo(w * 0.82, h * 0.5); c.lineTo(w * 0.3, h * 0.82); c.closePath(); c.fill()
            break
        case "playCircle":
            c.arc(w / 2, h / 2, w * 0.42, 0, Math.PI * 2); c.stroke()
            c.beginPath(); c.moveTo(w * 0.42, h * 0.32); c.lineTo(w * 0.68, h * 0.5); c.lineTo(w * 0.42, h * 0.68); c.closePath(); c.stroke()
            break
        case "check":
            c.moveTo(w * 0.2, h * 0.52); c.lineTo(w * 0.42, h * 0.74); c.lineTo(w * 0.82, h * 0.28); c.stroke()
            break
        case "checkCircle":
            c.arc(w / 2, h / 2, w * 0.46, 0, Math.PI * 2); c.fill()
            c.beginPath(); c.strokeStyle = Theme.textPrimary
            c.moveTo(w * 0.28, h * 0.52); c.lineTo(w * 0.44, h * 0.68); c.lineTo(w * 0.74, h * 0.36); c.stroke()
            break
        case "clock":
            c.arc(w / 2, h / 2, w * 0.4, 0, Math.PI * 2); c.stroke()
            c.beginPath(); c.moveTo(w * 0.5, h * 0.26); c.lineTo(w * 0.5, h * 0.5); c.lineTo(w * 0.68, h * 0.62); c.stroke()
            break
        case "more":
            for (let i = 0; i < 3; ++i) { c.beginPath(); c.arc(w / 2, h * (0.22 + i * 0.28), w * 0.08, 0, Math.PI * 2); c.fill() }
            break
        case "link":
            c.lineWidth = Math.max(1.5, w / 10)
            c.moveTo(w * 0.46, h * 0.3); c.lineTo(w * 0.6, h * 0.16)
            c.arc(w * 0.72, h * 0.28, w * 0.17, -Math.PI * 0.75, Math.PI * 0.25)
            c.lineTo(w * 0.54, h * 0.7); c.stroke()
            c.beginPath(); c.moveTo(w * 0.54, h * 0.7); c.lineTo(w * 0.4, h * 0.84)
            c.arc(w * 0.28, h * 0.72, w * 0.17, Math.PI * 0.25, Math.PI * 1.25)
            c.lineTo(w * 0.46, h * 0.3); c.stroke()
            c.beginPath(); c.moveTo(w * 0.38, h * 0.62); c.lineTo(w * 0.62, h * 0.38); c.stroke()
            break
        case "paste":
            c.strokeRect(w * 0.2, h * 0.18, w * 0.6, h * 0.72)
            c.fillRect(w * 0.36, h * 0.1, w * 0.28, h * 0.16)
            c.moveTo(w * 0.32, h * 0.48); c.lineTo(w * 0.68, h * 0.48)
            c.moveTo(w * 0.32, h * 0.66); c.lineTo(w * 0.6, h * 0.66); c.stroke()
            break
        case "uploadFile":
            c.moveTo(w * 0.22, h * 0.08); c.lineTo(w * 0.58, h * 0.08); c.lineTo(w * 0.8, h * 0.3)
            c.lineTo(w * 0.8, h * 0.92); c.lineTo(w * 0.22, h * 0.92); c.closePath(); c.stroke()
            c.beginPath(); c.moveTo(w * 0.51, h * 0.8); c.lineTo(w * 0.51, h * 0.42)
            c.moveTo(w * 0.36, h * 0.56); c.lineTo(w * 0.51, h * 0.42); c.lineTo(w * 0.66, h * 0.56); c.stroke()
            break
        }
    }
}
