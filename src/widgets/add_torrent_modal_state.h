#pragma once

#include "services/debrid_service.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The add-torrent dialog's state: a magnet link or a picked .torrent file for one season, its
// check, and the run of the caller's callback, after which the dialog closes itself.
class AddTorrentModalState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString mediaTitle READ mediaTitle WRITE setMediaTitle NOTIFY titlesChanged)
    Q_PROPERTY(QString seasonTitle READ seasonTitle WRITE setSeasonTitle NOTIFY titlesChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY titlesChanged)
    Q_PROPERTY(QString magnetText READ magnetText WRITE setMagnetText NOTIFY magnetTextChanged)
    // The magnet check's message under the field, after a submission ("" when it passed).
    Q_PROPERTY(QString magnetError READ magnetError NOTIFY magnetErrorChanged)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY fileChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileChanged)
    Q_PROPERTY(QString fileSizeText READ fileSizeText NOTIFY fileChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    using MagnetCallback = std::function<QCoro::Task<void>(QString)>;
    using FileCallback = std::function<QCoro::Task<void>(PickedFile)>;

    static inline const QString magnetPrefix = QStringLiteral("magnet:?xt=urn:btih:");

    explicit AddTorrentModalState(QObject *parent = nullptr);

    // What runs on "Ajouter": one of them is awaited, then the dialog closes.
    void setCallbacks(MagnetCallback onMagnetAdded, FileCallback onTorrentFileAdded);

    QString mediaTitle() const { return m_mediaTitle; }
    void setMediaTitle(const QString &title);
    QString seasonTitle() const { return m_seasonTitle; }
    void setSeasonTitle(const QString &title);
    QString subtitle() const { return m_mediaTitle + QStringLiteral(" • ") + m_seasonTitle; }

    QString magnetText() const { return m_magnetText; }
    void setMagnetText(const QString &text);
    QString magnetError() const { return m_magnetError; }

    bool hasFile() const { return m_file.has_value(); }
    QString fileName() const { return m_file ? m_file->name : QString(); }
    QString fileSizeText() const;
    std::optional<PickedFile> selectedFile() const { return m_file; }

    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    // False once the dialog was closed.
    bool isShown() const { return m_shown; }

    // The field's check of the text as typed: it begins with magnetPrefix, and without its
    // surrounding blanks it carries a hash that MagnetLink::infoHash takes. "" when it passes.
    Q_INVOKABLE static QString validateMagnetLink(const QString &text);
    // "1.5 KB" for 1536 bytes.
    static QString sizeText(qint64 bytes);

    Q_INVOKABLE void pasteFromClipboard();
    // The file dialog's answer: a chosen file, or its failure.
    Q_INVOKABLE void pickFile(const QUrl &file);
    Q_INVOKABLE void pickFailed(const QString &error);
    Q_INVOKABLE void submit();
    // The dialog was closed (its X, "Annuler", or after a callback): nothing it runs reports any more.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void titlesChanged();
    void magnetTextChanged();
    void magnetErrorChanged();
    void fileChanged();
    void loadingChanged();
    void errorMessageChanged();
    // The callback ended while the dialog was shown: it closes.
    void closeRequested();

private:
    static QCoro::Task<void> run(QPointer<AddTorrentModalState> self, MagnetCallback onMagnet, FileCallback onFile,
        std::optional<QString> magnet, std::optional<PickedFile> file);
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);
    void setMagnetError(const QString &message);

    QString m_mediaTitle;
    QString m_seasonTitle;
    QString m_magnetText;
    QString m_magnetError;
    std::optional<PickedFile> m_file;
    bool m_loading = false;
    QString m_errorMessage;
    bool m_shown = true;
    MagnetCallback m_onMagnetAdded;
    FileCallback m_onTorrentFileAdded;
};
