#pragma once

#include <QString>

// Texts that hold a web address, such as a record's stream link or artwork.
namespace WebAddress {

// Whether the text starts as an http or https address.
bool isHttp(const QString &text, Qt::CaseSensitivity schemeCase = Qt::CaseSensitive);

} // namespace WebAddress
