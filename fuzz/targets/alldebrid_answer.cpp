// An AllDebrid answer: the job id asked about on the first line, the body after it, through every
// reader of upload, status, files and unlock answers.
#include "fuzz_input.h"

#include "services/alldebrid_answers.h"

FUZZ_TARGET
{
    const auto [id, body] = FuzzInput::splitFirstLine(FuzzInput::bytes(data, size));
    Http::Answer answer;
    answer.status = 200;
    answer.body = body;
    (void)AllDebridAnswers::createdJob(answer, QStringLiteral("magnets"));
    (void)AllDebridAnswers::createdJob(answer, QStringLiteral("files"));
    const auto link = AllDebridAnswers::directLink(answer);
    FUZZ_CHECK(!link || !link->isEmpty());
    const auto fields = AllDebridAnswers::successData(answer);
    if (!fields)
        return 0;
    if (const auto entry = AllDebridAnswers::jobEntry(*fields)) {
        const auto code = AllDebridAnswers::statusCode(*entry);
        FUZZ_CHECK(!code || *code >= 0);
    }
    QString error;
    (void)AllDebridAnswers::jobFiles(*fields, QString::fromUtf8(id), &error);
    return 0;
}
