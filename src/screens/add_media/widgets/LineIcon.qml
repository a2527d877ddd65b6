import QtQuick

// Small line icons of the add screens, drawn so that no icon font is needed.
Canvas {
    id: icon
    property string name
    property color color: "white"
    implicitWidth: 20
    implicitHeight: 20
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()

    onPaint: {
        const c = getContext("2d")
        const w = width, h = height
        c.reset()
        c.strokeStyle = color
        c.fillStyle = color
        c.lineWidth = Math.max(1.5, w / 11)
        c.lineJoin = "round"
        c.lineCap = "round"
        c.beginPath()
        switch (name) {
        case "search":
            c.arc(w * 0.42, h * 0.42, w * 0.27, 0, 2 * Math.PI)
            c.moveTo(w * 0.62, h * 0.62); c.lineTo(w * 0.88, h * 0.88)
            c.stroke()
            break
        case "movie":
            c.rect(w * 0.12, h * 0.2, w * 0.76, h * 0.6)
            for (let i = 0; i < 4; ++i) {
                c.moveTo(w * (0.24 + i * 0.17), h * 0.2); c.lineTo(w * (0.24 + i * 0.17), h * 0.3)
                c.moveTo(w * (0.24 + i * 0.17), h * 0.7); c.lineTo(w * (0.24 + i * 0.17), h * 0.8)
            }
            c.stroke()
            break
        case "television":
            c.rect(w * 0.1, h * 0.25, w * 0.8, h * 0.55)
            c.moveTo(w * 0.35, h * 0.08); c.lineTo(w * 0.5, h * 0.25); c.lineTo(w * 0.65, h * 0.08)
            c.moveTo(w * 0.3, h * 0.92); c.lineTo(w * 0.7, h * 0.92)
            c.stroke()
            break
        case "playCircle":
            c.arc(w * 0.5, h * 0.5, w * 0.4, 0, 2 * Math.PI)
            c.stroke()
            c.beginPath()
            c.moveTo(w * 0.42, h * 0.33); c.lineTo(w * 0.68, h * 0.5); c.lineTo(w * 0.42, h * 0.67); c.closePath(); c.fill()
            break
        case "play":
            c.moveTo(w * 0.3, h * 0.2); c.lineTo(w * 0.8, h * 0.5); c.lineTo(w * 0.3, h * 0.8); c.closePath(); c.fill()
            break
        case "download":
        case "upload": {
            const up = name === "upload"
            c.moveTo(w * 0.5, h * 0.12); c.lineTo(w * 0.5, h * 0.66)
            if (up) { c.moveTo(w * 0.3, h * 0.32); c.lineTo(w * 0.5, h * 0.12); c.lineTo(w * 0.7, h * 0.32) }
            else { c.moveTo(w * 0.3, h * 0.46); c.lineTo(w * 0.5, h * 0.66); c.lineTo(w * 0.7, h * 0.46) }
            c.moveTo(w * 0.15, h * 0.7); c.lineTo(w * 0.15, h * 0.86); c.lineTo(w * 0.85, h * 0.86); c.lineTo(w * 0.85, h * 0.7)
            c.stroke()
            break
        }
        case "check":
            c.moveTo(w * 0.2, h * 0.52); c.lineTo(w * 0.42, h * 0.72); c.lineTo(w * 0.8, h * 0.3)
            c.stroke()
            break
        case "checkCircle":
            c.arc(w * 0.5, h * 0.5, w * 0.42, 0, 2 * Math.PI)
            c.stroke()
            c.beginPath()
            c.moveTo(w * 0.3, h * 0.52); c.lineTo(w * 0.45, h * 0.66); c.lineTo(w * 0.72, h * 0.36)
            c.stroke()
            break
        case "close":
            c.moveTo(w * 0.25, h * 0.25); c.lineTo(w * 0.75, h * 0.75)
            c.moveTo(w * 0.75, h * 0.25); c.lineTo(w * 0.25, h * 0.75)
            c.stroke()
            break
        case "add":
            c.moveTo(w * 0.5, h * 0.2); c.lineTo(w * 0.5, h * 0.8)
            c.moveTo(w * 0.2, h * 0.5); c.lineTo(w * 0.8, h * 0.5)
            c.stroke()
            break
        case "back":
            c.moveTo(w * 0.8, h * 0.5); c.lineTo(w * 0.2, h * 0.5)
            c.moveTo(w * 0.45, h * 0.25); c.lineTo(w * 0.2, h * 0.5); c.lineTo(w * 0.45, h * 0.75)
            c.stroke()
            break
        case "expand":
            c.moveTo(w * 0.25, h * 0.38); c.lineTo(w * 0.5, h * 0.63); c.lineTo(w * 0.75, h * 0.38)
            c.stroke()
            break
        case "warning":
            c.moveTo(w * 0.5, h * 0.1); c.lineTo(w * 0.92, h * 0.85); c.lineTo(w * 0.08, h * 0.85); c.closePath()
            c.moveTo(w * 0.5, h * 0.38); c.lineTo(w * 0.5, h * 0.6)
            c.moveTo(w * 0.5, h * 0.72); c.lineTo(w * 0.5, h * 0.73)
            c.stroke()
            break
        case "diagnostic":
            c.arc(w * 0.5, h * 0.5, w * 0.22, 0, 2 * Math.PI)
            for (let k = 0; k < 8; ++k) {
                const a = k * Math.PI / 4
                c.moveTo(w * (0.5 + 0.3 * Math.cos(a)), h * (0.5 + 0.3 * Math.sin(a)))
                c.lineTo(w * (0.5 + 0.42 * Math.cos(a)), h * (0.5 + 0.42 * Math.sin(a)))
            }
            c.stroke()
            break
        case "clock":
            c.arc(w * 0.5, h * 0.5, w * 0.4, 0, 2 * Math.PI)
            c.moveTo(w * 0.5, h * 0.25); c.lineTo(w * 0.5, h * 0.5); c.lineTo(w * 0.68, h * 0.6)
            c.stroke()
            break
        case "star":
            for (let s = 0; s < 10; ++s) {
                const r = s % 2 === 0 ? w * 0.45 : w * 0.19
                const a = -Math.PI / 2 + s * Math.PI / 5
                if (s === 0) c.moveTo(w * 0.5 + r * Math.cos(a), h * 0.52 + r * Math.sin(a))
                else c.lineTo(w * 0.5 + r * Math.cos(a), h * 0.52 + r * Math.sin(a))
            }
            c.closePath(); c.fill()
            break
        case "person":
            c.arc(w * 0.5, h * 0.35, w * 0.18, 0, 2 * Math.PI)
            c.moveTo(w * 0.18, h * 0.9); c.quadraticCurveTo(w * 0.5, h * 0.45, w * 0.82, h * 0.9)
            c.stroke()
            break
        case "share":
            c.arc(w * 0.25, h * 0.5, w * 0.1, 0, 2 * Math.PI)
            c.moveTo(w * 0.85, h * 0.22); c.arc(w * 0.75, h * 0.22, w * 0.1, 0, 2 * Math.PI)
            c.moveTo(w * 0.85, h * 0.78); c.arc(w * 0.75, h * 0.78, w * 0.1, 0, 2 * Math.PI)
            c.moveTo(w * 0.34, h * 0.45); c.lineTo(w * 0.66, h * 0.27)
            c.moveTo(w * 0.34, h * 0.55); c.lineTo(w * 0.66, h * 0.73)
            c.stroke()
            break
        case "heart":
        case "heartOutline":
            c.moveTo(w * 0.5, h * 0.85)
            c.bezierCurveTo(w * 0.1, h * 0.6, w * 0.02, h * 0.3, w * 0.25, h * 0.18)
            c.bezierCurveTo(w * 0.4, h * 0.1, w * 0.5, h * 0.25, w * 0.5, h * 0.3)
            c.bezierCurveTo(w * 0.5, h * 0.25, w * 0.6, h * 0.1, w * 0.75, h * 0.18)
            c.bezierCurveTo(w * 0.98, h * 0.3, w * 0.9, h * 0.6, w * 0.5, h * 0.85)
            c.closePath()
            if (name === "heart") c.fill(); else c.stroke()
            break
        }
    }
}
