import QtQuick

// The player's small white line icons, drawn so that no icon font is needed.
Canvas {
    id: icon
    property string name
    property color color: "white"
    implicitWidth: 24
    implicitHeight: 24
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()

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
            c.moveTo(w * 0.3, h * 0.2); c.lineTo(w * 0.8, h * 0.5); c.lineTo(w * 0.3, h * 0.8); c.closePath(); c.fill()
            break
        case "pause":
            c.fillRect(w * 0.25, h * 0.2, w * 0.17, h * 0.6); c.fillRect(w * 0.58, h * 0.2, w * 0.17, h * 0.6)
            break
        case "volume":
            c.moveTo(w * 0.15, h * 0.38); c.lineTo(w * 0.32, h * 0.38); c.lineTo(w * 0.52, h * 0.2)
            c.lineTo(w * 0.52, h * 0.8); c.lineTo(w * 0.32, h * 0.62); c.lineTo(w * 0.15, h * 0.62); c.closePath(); c.fill()
            c.beginPath(); c.arc(w * 0.52, h * 0.5, w * 0.2, -0.8, 0.8); c.stroke()
            c.beginPath(); c.arc(w * 0.52, h * 0.5, w * 0.34, -0.8, 0.8); c.stroke()
            break
        case "fullscreen":
            c.moveTo(w * 0.2, h * 0.4); c.lineTo(w * 0.2, h * 0.2); c.lineTo(w * 0.4, h * 0.2)
            c.moveTo(w * 0.6, h * 0.2); c.lineTo(w * 0.8, h * 0.2); c.lineTo(w * 0.8, h * 0.4)
            c.moveTo(w * 0.8, h * 0.6); c.lineTo(w * 0.8, h * 0.8); c.lineTo(w * 0.6, h * 0.8)
            c.moveTo(w * 0.4, h * 0.8); c.lineTo(w * 0.2, h * 0.8); c.lineTo(w * 0.2, h * 0.6); c.stroke()
            break
        case "audiotrack":
            c.moveTo(w * 0.45, h * 0.72); c.lineTo(w * 0.45, h * 0.18); c.lineTo(w * 0.75, h * 0.28); c.stroke()
            c.beginPath(); c.ellipse(w * 0.2, h * 0.6, w * 0.27, h * 0.22); c.fill()
            break
        case "subtitles":
            c.strokeRect(w * 0.12, h * 0.22, w * 0.76, h * 0.56)
            c.fillRect(w * 0.24, h * 0.56, w * 0.2, h * 0.08); c.fillRect(w * 0.5, h * 0.56, w * 0.26, h * 0.08)
            c.fillRect(w * 0.24, h * 0.4, w * 0.34, h * 0.08); c.fillRect(w * 0.62, h * 0.4, w * 0.14, h * 0.08)
            break
        case "back":
            c.moveTo(w * 0.8, h * 0.5); c.lineTo(w * 0.2, h * 0.5)
            c.moveTo(w * 0.45, h * 0.25); c.lineTo(w * 0.2, h * 0.5); c.lineTo(w * 0.45, h * 0.75); c.stroke()
            break
        case "error":
            c.arc(w / 2, h / 2, w * 0.46, 0, Math.PI * 2); c.fill()
            c.fillStyle = "white"
            c.fillRect(w * 0.45, h * 0.22, w * 0.1, h * 0.36); c.fillRect(w * 0.45, h * 0.66, w * 0.1, h * 0.1)
            break
        }
    }
}
