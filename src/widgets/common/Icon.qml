import QtQuick

// Small line and filled icons of the library screens, drawn so that no icon font is needed.
Canvas {
    id: icon
    property string name
    property color color: "white"
    implicitWidth: 24
    implicitHeight: 24
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    function heart(c, w, h) {
        c.moveTo(w * 0.5, h * 0.85)
        c.bezierCurveTo(w * 0.1, h * 0.58, w * 0.05, h * 0.32, w * 0.22, h * 0.2)
        c.bezierCurveTo(w * 0.36, h * 0.1, w * 0.47, h * 0.2, w * 0.5, h * 0.3)
        c.bezierCurveTo(w * 0.53, h * 0.2, w * 0.64, h * 0.1, w * 0.78, h * 0.2)
        c.bezierCurveTo(w * 0.95, h * 0.32, w * 0.9, h * 0.58, w * 0.5, h * 0.85)
        c.closePath()
    }
    function bookmark(c, w, h) {
        c.moveTo(w * 0.26, h * 0.14); c.lineTo(w * 0.74, h * 0.14); c.lineTo(w * 0.74, h * 0.86)
        c.lineTo(w * 0.5, h * 0.68); c.lineTo(w * 0.26, h * 0.86); c.closePath()
    }
    function star(c, w, h) {
        for (let i = 0; i < 10; ++i) {
            const r = (i % 2 === 0 ? 0.42 : 0.18) * w
            const a = -Math.PI / 2 + i * Math.PI / 5
            const x = w * 0.5 + r * Math.cos(a), y = h * 0.53 + r * Math.sin(a)
            if (i === 0) c.moveTo(x, y); else c.lineTo(x, y)
        }
        c.closePath()
    }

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
        case "heart": heart(c, w, h); c.fill(); break
        case "heartOutline": heart(c, w, h); c.stroke(); break
        case "bookmark": bookmark(c, w, h); c.fill(); break
        case "bookmarkOutline": bookmark(c, w, h); c.stroke(); break
        case "star": star(c, w, h); c.fill(); break
        case "play":
            c.moveTo(w * 0.3, h * 0.2); c.lineTo(w * 0.8, h * 0.5); c.lineTo(w * 0.3, h * 0.8); c.closePath(); c.fill()
            break
        case "sync":
            c.arc(w * 0.5, h * 0.5, w * 0.3, Math.PI * 0.15, Math.PI * 0.85); c.stroke()
            c.beginPath(); c.arc(w * 0.5, h * 0.5, w * 0.3, Math.PI * 1.15, Math.PI * 1.85); c.stroke()
            c.beginPath(); c.moveTo(w * 0.82, h * 0.3); c.lineTo(w * 0.78, h * 0.5); c.lineTo(w * 0.62, h * 0.38); c.stroke()
            c.beginPath(); c.moveTo(w * 0.18, h * 0.7); c.lineTo(w * 0.22, h * 0.5); c.lineTo(w * 0.38, h * 0.62); c.stroke()
            break
        case "error":
            c.arc(w * 0.5, h * 0.5, w * 0.38, 0, Math.PI * 2); c.fill()
            c.fillStyle = "black"; c.fillRect(w * 0.45, h * 0.26, w * 0.1, h * 0.3); c.fillRect(w * 0.45, h * 0.63, w * 0.1, h * 0.1)
            break
        case "help":
            c.arc(w * 0.5, h * 0.5, w * 0.38, 0, Math.PI * 2); c.stroke()
            c.beginPath(); c.arc(w * 0.5, h * 0.4, w * 0.12, Math.PI, Math.PI * 2.3); c.lineTo(w * 0.5, h * 0.6); c.stroke()
            c.fillRect(w * 0.46, h * 0.68, w * 0.08, h * 0.08)
            break
        case "tune":
            c.moveTo(w * 0.15, h * 0.3); c.lineTo(w * 0.85, h * 0.3)
            c.moveTo(w * 0.15, h * 0.7); c.lineTo(w * 0.85, h * 0.7); c.stroke()
            c.beginPath(); c.arc(w * 0.35, h * 0.3, w * 0.09, 0, Math.PI * 2); c.fill()
            c.beginPath(); c.arc(w * 0.65, h * 0.7, w * 0.09, 0, Math.PI * 2); c.fill()
            break
        case "close":
            c.moveTo(w * 0.25, h * 0.25); c.lineTo(w * 0.75, h * 0.75)
            c.moveTo(w * 0.75, h * 0.25); c.lineTo(w * 0.25, h * 0.75); c.stroke()
            break
        case "search":
            c.arc(w * 0.42, h * 0.42, w * 0.24, 0, Math.PI * 2); c.stroke()
            c.beginPath(); c.moveTo(w * 0.6, h * 0.6); c.lineTo(w * 0.84, h * 0.84); c.stroke()
            break
        case "plus":
            c.moveTo(w * 0.5, h * 0.2); c.lineTo(w * 0.5, h * 0.8)
            c.moveTo(w * 0.2, h * 0.5); c.lineTo(w * 0.8, h * 0.5); c.stroke()
            break
        case "gear":
            for (let i = 0; i < 8; ++i) {
                const a = i * Math.PI / 4
                c.moveTo(w * 0.5 + Math.cos(a) * w * 0.28, h * 0.5 + Math.sin(a) * h * 0.28)
                c.lineTo(w * 0.5 + Math.cos(a) * w * 0.4, h * 0.5 + Math.sin(a) * h * 0.4)
            }
            c.stroke()
            c.beginPath(); c.arc(w * 0.5, h * 0.5, w * 0.25, 0, Math.PI * 2); c.stroke()
            c.beginPath(); c.arc(w * 0.5, h * 0.5, w * 0.09, 0, Math.PI * 2); c.stroke()
            break
        case "logout":
            c.moveTo(w * 0.45, h * 0.2); c.lineTo(w * 0.2, h * 0.2); c.lineTo(w * 0.2, h * 0.8); c.lineTo(w * 0.45, h * 0.8)
            c.moveTo(w * 0.4, h * 0.5); c.lineTo(w * 0.85, h * 0.5)
            c.moveTo(w * 0.7, h * 0.35); c.lineTo(w * 0.85, h * 0.5); c.lineTo(w * 0.7, h * 0.65); c.stroke()
            break
        case "warning":
            c.moveTo(w * 0.5, h * 0.12); c.lineTo(w * 0.9, h * 0.84); c.lineTo(w * 0.1, h * 0.84); c.closePath(); c.fill()
            c.fillStyle = "black"; c.fillRect(w * 0.46, h * 0.38, w * 0.08, h * 0.24); c.fillRect(w * 0.46, h * 0.68, w * 0.08, h * 0.08)
            break
        case "update":
            c.arc(w * 0.5, h * 0.5, w * 0.32, Math.PI * 0.6, Math.PI * 2.3); c.stroke()
            c.beginPath(); c.moveTo(w * 0.5, h * 0.32); c.lineTo(w * 0.5, h * 0.56); c.lineTo(w * 0.66, h * 0.64); c.stroke()
            break
        case "download":
            c.moveTo(w * 0.5, h * 0.15); c.lineTo(w * 0.5, h * 0.65)
            c.moveTo(w * 0.3, h * 0.45); c.lineTo(w * 0.5, h * 0.65); c.lineTo(w * 0.7, h * 0.45)
            c.moveTo(w * 0.2, h * 0.85); c.lineTo(w * 0.8, h * 0.85); c.stroke()
            break
        case "movie":
            c.strokeRect(w * 0.15, h * 0.25, w * 0.7, h * 0.55)
            c.beginPath(); c.moveTo(w * 0.15, h * 0.25); c.lineTo(w * 0.3, h * 0.1); c.lineTo(w * 0.85, h * 0.1)
            c.lineTo(w * 0.85, h * 0.25); c.stroke()
            c.beginPath(); c.moveTo(w * 0.42, h * 0.4); c.lineTo(w * 0.62, h * 0.52); c.lineTo(w * 0.42, h * 0.64); c.closePath(); c.fill()
            break
        case "tv":
            c.strokeRect(w * 0.12, h * 0.25, w * 0.76, h * 0.52)
            c.beginPath(); c.moveTo(w * 0.35, h * 0.88); c.lineTo(w * 0.65, h * 0.88)
            c.moveTo(w * 0.38, h * 0.1); c.lineTo(w * 0.5, h * 0.25); c.lineTo(w * 0.62, h * 0.1); c.stroke()
            break
        case "check":
            c.moveTo(w * 0.22, h * 0.52); c.lineTo(w * 0.42, h * 0.72); c.lineTo(w * 0.8, h * 0.3); c.stroke()
            break
        }
    }
}
