#pragma once

#include <QUrl>

// Opening links in the external browser or the application the system chooses.
namespace LinkOpener {

// Opens the link when the system can; gives whether it did.
bool openIfPossible(const QUrl &url);

// Opens the link only when it is an http or https address (a link that came from outside, such
// as a published download); anything else is refused with a log line and nothing opens.
bool openWebLink(const QUrl &url);

bool isWebLink(const QUrl &url);

} // namespace LinkOpener
