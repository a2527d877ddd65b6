#pragma once

#include <QString>

// The passwords, tokens and keys the test kit hands out, noted where scripts/test can find them
// after the suite (the folder named by ZERLITH_SECRETS_DIR, outside the build folder), so that it
// can show that no output or log file of the suite holds one. Without that variable nothing is
// noted.
namespace SecretRegister {

void note(const QString &secret);

} // namespace SecretRegister
