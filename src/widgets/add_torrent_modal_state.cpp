#include "add_torrent_modal_state.h"

#include "utils/error_text.h"
#include "utils/logging.h"
#include "utils/magnet_link.h"
#include "utils/torrent_file.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

ZERLITH_LOGGER(lcAddTorrentModal, "add_torrent_modal")

AddTorrentModalState::AddTorrentModalState(QObject *parent)
    : QObject(parent)
{
}

void AddTorrentModalState::setCallbacks(MagnetCallback onMagnetAdded, FileCallback onTorrentFileAdded)
{
    m_onMagnetAdded = std::move(onMagnetAdded);
    m_onTorrentFileAdded = std::move(onTorrentFileAdded);
}

void AddTorrentModalState::setMediaTitle(const QString &title)
{
    if (title == m_mediaTitle)
        return;
    m_mediaTitle = title;
    qCDebug(lcAddTorrentModal).noquote() << "dialog for" << m_mediaTitle << "/" << m_seasonTitle;
    Q_EMIT titlesChanged();
}

void AddTorrentModalState::setSeasonTitle(const QString &title)
{
    if (title == m_seasonTitle)
        return;
    m_seasonTitle = title;
    qCDebug(lcAddTorrentModal).noquote() << "dialog for" << m_mediaTitle << "/" << m_seasonTitle;
    Q_EMIT titlesChanged();
}

void AddTorrentModalState::setMagnetText(const QString &text)
{
    if (text == m_magnetText)
        return;
    m_magnetText = text;
    Q_EMIT magnetTextChanged();
    // The field's message belongs to the text it was given for.
    setMagnetError(QString());
}

QString AddTorrentModalState::fileSizeText() const
{
    return m_file ? sizeText(m_file->size) : QString();
}

QString AddTorrentModalState::validateMagnetLink(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (!text.startsWith(magnetPrefix))
        return QStringLiteral("Le lien magnet doit commencer par \"") + magnetPrefix + QLatin1Char('"');
    // The link is handed on without its surrounding blanks.
    if (!MagnetLink::infoHash(text.trimmed()))
        return MagnetLink::invalidLinkText();
    return {};
}

QString AddTorrentModalState::sizeText(qint64 bytes)
{
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

void AddTorrentModalState::pasteFromClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (!text.isEmpty())
        setMagnetText(text);
}

void AddTorrentModalState::pickFile(const QUrl &url)
{
    qCDebug(lcAddTorrentModal).noquote() << "file dialog:" << url.fileName();
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const auto contents = TorrentFile::read(path);
    if (!contents.bytes) {
        pickFailed(contents.problem);
        return;
    }
    m_file = PickedFile{QFileInfo(path).fileName(), contents.bytes->size(), path};
    Q_EMIT fileChanged();
    setErrorMessage(QString());
}

void AddTorrentModalState::pickFailed(const QString &error)
{
    qCCritical(lcAddTorrentModal).noquote() << "file dialog failed:" << error;
    setErrorMessage(QStringLiteral("Erreur lors de la sélection du fichier: ") + error);
}

void AddTorrentModalState::submit()
{
    if (m_loading)
        return;
    const QString magnet = m_magnetText.trimmed();
    qCDebug(lcAddTorrentModal).noquote() << "submit: magnet" << magnet << "file" << fileName() << fileSizeText();
    if (magnet.isEmpty() && !m_file) {
        setErrorMessage(QStringLiteral("Veuillez fournir soit un lien magnet, soit un fichier .torrent"));
        return;
    }
    if (!magnet.isEmpty()) {
        setMagnetError(validateMagnetLink(m_magnetText));
        if (!m_magnetError.isEmpty())
            return;
    }
    setLoading(true);
    setErrorMessage(QString());
    // A magnet link wins over a file.
    if (!magnet.isEmpty())
        run(this, m_onMagnetAdded, m_onTorrentFileAdded, magnet, std::nullopt);
    else
        run(this, m_onMagnetAdded, m_onTorrentFileAdded, std::nullopt, m_file);
}

QCoro::Task<void> AddTorrentModalState::run(QPointer<AddTorrentModalState> self, MagnetCallback onMagnet,
    FileCallback onFile, std::optional<QString> magnet, std::optional<PickedFile> file)
{
    std::exception_ptr failure;
    try {
        if (magnet && onMagnet)
            co_await onMagnet(*magnet);
        else if (file && onFile)
            co_await onFile(*file);
        else
            qCWarning(lcAddTorrentModal) << "the dialog has no callback for its source";
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->m_shown)
        co_return;
    if (failure) {
        const QString text = ::errorMessage(failure);
        qCWarning(lcAddTorrentModal).noquote() << "the callback failed:" << text;
        self->setErrorMessage(QStringLiteral("Erreur lors de l'ajout du torrent: ") + text);
        self->setLoading(false);
        co_return;
    }
    self->setLoading(false);
    Q_EMIT self->closeRequested();
}

void AddTorrentModalState::dismiss()
{
    m_shown = false;
}

void AddTorrentModalState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void AddTorrentModalState::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void AddTorrentModalState::setMagnetError(const QString &message)
{
    if (message == m_magnetError)
        return;
    m_magnetError = message;
    Q_EMIT magnetErrorChanged();
}
