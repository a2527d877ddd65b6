#include "media_analysis_service.h"

MediaAnalysisService &MediaAnalysisService::instance()
{
    static MediaAnalysisService service;
    return service;
}
