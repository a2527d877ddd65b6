#pragma once

#include <QString>

// Hands a text with a subject to the system for sharing. On the desktop that is a new message of
// the user's mail program, addressed to no one.
class ShareSheet
{
public:
    // False when the system has nothing that takes it.
    static bool share(const QString &text, const QString &subject);
};
