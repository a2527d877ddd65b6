#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

namespace TestSupport {

QString outputDir()
{
    QString dir = qEnvironmentVariable("ZERLITH_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test-output"));
    QDir().mkpath(dir);
    return dir;
}

QString uniqueName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace TestSupport
