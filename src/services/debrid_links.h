#pragma once

#include <QString>
#include <QUrl>

// Which links belong to the debrid services, by the web addresses the program is configured
// with. A link is judged by its scheme, host and port, never by a piece of its text.
namespace DebridLinks {

// An AllDebrid file link: the AllDebrid web address's scheme, host and port, a path below "/f/".
bool isAllDebridFileLink(const QString &link);

// An Offcloud link: the Offcloud web address's scheme and port, on its host or one of its
// subdomains (the service hands out downloads from those).
bool isOffcloudLink(const QString &link);

// A link a shared row may hand to another user's record: one of the two above. Shared rows are
// written by other users, so nothing else in them is taken as a streaming link.
bool isDebridLink(const QString &link);

} // namespace DebridLinks
