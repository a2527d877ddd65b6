#include "add_media_form_data.h"

bool AddMediaFormData::isMovie() const
{
    if (m_fields.selectedMedia
        && m_fields.selectedMedia->value(QStringLiteral("media_type")).toString() == QLatin1String("movie"))
        return true;
    return m_fields.selectedType == QLatin1String("movie");
}

bool AddMediaFormData::isValid() const
{
    return m_fields.selectedMedia && (m_fields.selectedTorrentFile || !m_fields.magnetLink.trimmed().isEmpty());
}

bool AddMediaFormData::isSeries() const
{
    return m_fields.selectedMedia && m_fields.selectedType == QLatin1String("tv");
}
