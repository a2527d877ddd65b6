#include "secret_register.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace SecretRegister {

void note(const QString &secret)
{
    // Shorter texts ("key", "pw") turn up everywhere; the kit's secrets are longer.
    if (secret.size() < 8)
        return;
    const QString dir = qEnvironmentVariable("ZERLITH_SECRETS_DIR");
    if (dir.isEmpty())
        return;
    static QMutex mutex;
    static QSet<QString> noted;
    QMutexLocker lock(&mutex);
    if (noted.contains(secret))
        return;
    noted.insert(secret);
    QFile file(QDir(dir).filePath(QStringLiteral("%1.txt").arg(QCoreApplication::applicationPid())));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(secret.toUtf8() + '\n');
}

} // namespace SecretRegister
