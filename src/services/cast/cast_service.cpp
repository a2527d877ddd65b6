#include "cast_service.h"

#include "services/media_analysis_service.h"

CastService &CastService::instance()
{
    static CastService service;
    return service;
}

CastService::CastService()
{
    MediaAnalysisService::instance();
}
