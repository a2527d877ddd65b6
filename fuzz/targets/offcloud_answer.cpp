// An Offcloud answer: the request id asked about on the first line, the body after it, through
// every reader of upload, status and explore answers.
#include "fuzz_input.h"

#include "services/http/http_client.h"
#include "services/offcloud_answers.h"

FUZZ_TARGET
{
    const auto [id, body] = FuzzInput::splitFirstLine(FuzzInput::bytes(data, size));
    const QString requestId = QString::fromUtf8(id);
    const auto files = OffcloudAnswers::exploredFiles(body);
    FUZZ_CHECK(!files || !files->isEmpty());
    QString error;
    const auto answer = Http::jsonObject(body, &error);
    if (!answer)
        return 0;
    const OffcloudUploadResult upload = OffcloudAnswers::uploadResult(*answer);
    FUZZ_CHECK(upload.success == upload.requestId.has_value());
    FUZZ_CHECK(upload.success != upload.error.has_value());
    if (const auto status = OffcloudAnswers::statusResult(*answer, requestId)) {
        FUZZ_CHECK(status->requestId == requestId);
        FUZZ_CHECK(!status->url || status->status == OffcloudMagnetStatus::ready);
    }
    (void)OffcloudAnswers::jobName(*answer, requestId);
    return 0;
}
