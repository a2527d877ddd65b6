#pragma once

// The process-wide media analysis service; it has no operation and keeps no state yet.
class MediaAnalysisService
{
public:
    static MediaAnalysisService &instance();

    MediaAnalysisService(const MediaAnalysisService &) = delete;
    MediaAnalysisService &operator=(const MediaAnalysisService &) = delete;

private:
    MediaAnalysisService() = default;
};
