#pragma once

#include <QString>

#include <exception>

// The text of what was raised: what() of a standard exception, "unknown error" for anything
// else, "" for none.
QString errorText(std::exception_ptr error);
QString errorText(const std::exception &error);

// The text of what was raised as a user reads it: one readable sentence, without the
// "Exception: " marks that a failure wrapping another one repeats, and for a backend refusal its
// message and those of the fields it names, never the raw answer.
QString userErrorText(std::exception_ptr error);
