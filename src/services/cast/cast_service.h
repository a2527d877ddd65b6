#pragma once

#include <QObject>

// The process-wide cast service. Nothing casts yet: it has no operation and no state.
class CastService : public QObject
{
    Q_OBJECT

public:
    // Made on first use, together with the media analysis service.
    static CastService &instance();

private:
    CastService();
};
