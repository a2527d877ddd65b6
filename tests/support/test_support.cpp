/*
 * Backs the await helpers and the Guarded test objects. rethrowFrom stores the exception and its
 * await's source location in one static slot, then rethrows. callGuarded wraps every metacall of a
 * Guarded object, turns an escaping exception into a QTest failure and clears the slot. The
 * failure names the await's file and line only when the caught exception is the stored one. The
 * file also provides the output folder, test torrents, unique names and the keyring check.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <cxxabi.h>
#include <memory>

namespace TestSupport {

namespace {

struct Thrown {
    std::exception_ptr error;
    std::source_location where;
};

Thrown &lastThrown()
{
    static Thrown thrown;
    return thrown;
}

QByteArray typeName(const std::type_info &type)
{
    int status = 0;
    // The demangler returns a buffer from malloc, freed with std::free. Any status other than 0
    // falls back to the mangled name.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QByteArray(name.get()) : QByteArray(type.name());
}

QByteArray describe(const std::exception_ptr &error)
{
    try {
        // Rethrowing is the only way to see what an exception_ptr holds.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return typeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        return QByteArray("an exception of a type that is no std::exception");
    }
}

} // namespace

QString outputDir()
{
    // ZERLITH_TEST_OUTPUT wins; otherwise the folder is test-output beside the executable. mkpath
    // runs on every call, and an existing folder is fine.
    QString dir = qEnvironmentVariable("ZERLITH_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test-output"));
    QDir().mkpath(dir);
    return dir;
}

QByteArray testTorrent(const QString &name)
{
    QFile file(QStringLiteral(ZERLITH_TEST_TORRENTS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

QString uniqueName(const QString &prefix)
{
    // Id128 gives 32 hex digits without braces, of which the first 12 are kept.
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

bool keyringSessionExpected()
{
    return qEnvironmentVariable("CI") == QLatin1String("true") || !qEnvironmentVariableIsEmpty("ZERLITH_TEST_SESSION");
}

namespace detail {

void rethrowFrom(std::exception_ptr error, const std::source_location &where)
{
    lastThrown() = {error, where};
    std::rethrow_exception(std::move(error));
}

void callGuarded(StaticMetacall call, QObject *object, QMetaObject::Call kind, int index, void **arguments)
{
    try {
        call(object, kind, index, arguments);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        Thrown &thrown = lastThrown();
        QByteArray message = "an exception escaped the test function: " + describe(error);
        // The pointers are compared, so only the very exception stored by an await is traced to
        // its line.
        if (thrown.error == error) {
            message += " (thrown by the await at line " + QByteArray::number(thrown.where.line()) + ')';
            QTest::qFail(message.constData(), thrown.where.file_name(), int(thrown.where.line()));
        } else {
            QTest::qFail(message.constData(), "unknown file", 0);
        }
        // The slot is cleared so that a later exception is not blamed on this await.
        thrown = {};
    }
}

} // namespace detail

} // namespace TestSupport
