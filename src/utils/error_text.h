#pragma once

#include <QString>

#include <exception>

// The text of what was raised: what() of a standard exception, "unknown error" for anything
// else, "" for none.
QString errorText(std::exception_ptr error);
QString errorText(const std::exception &error);
