# The readers of outside input and what they call, nothing that draws or plays: the sources of
# the object library zerlith_readers. The program's core library is built over it
# (src/CMakeLists.txt), and the fuzz targets link it alone, in the program's build as replay
# executables and in their own libFuzzer build (fuzz/CMakeLists.txt): a reader that comes to call
# a file missing here fails the program's build too. Paths are relative to src/.
set(ZERLITH_READER_SOURCES
    app/app_config.cpp app/app_config.h
    app/timings.cpp app/timings.h
    models/app_version.cpp models/app_version.h
    models/episode.cpp models/episode.h
    models/episode_status.cpp models/episode_status.h
    models/media.cpp models/media.h
    models/pb_time.cpp models/pb_time.h
    models/record_fields.cpp models/record_fields.h
    models/record_format_error.h
    models/record_model.cpp models/record_model.h
    models/season.cpp models/season.h
    models/settings.cpp models/settings.h
    models/strict_reader.cpp models/strict_reader.h
    models/tmdb/media_detail.cpp models/tmdb/media_detail.h
    models/tmdb/tmdb_images.cpp models/tmdb/tmdb_images.h
    models/torrent_hash.cpp models/torrent_hash.h
    models/user.cpp models/user.h
    services/alldebrid_answers.cpp services/alldebrid_answers.h
    services/debrid_http.cpp services/debrid_http.h
    services/http/http_client.cpp services/http/http_client.h
    services/offcloud_answers.cpp services/offcloud_answers.h
    services/tmdb/media_detail_service.cpp services/tmdb/media_detail_service.h
    services/tmdb_detail_service.cpp services/tmdb_detail_service.h
    services/tmdb_image_service.cpp services/tmdb_image_service.h
    services/tmdb_service.cpp services/tmdb_service.h
    services/torrent_hash_service.cpp services/torrent_hash_service.h
    utils/bencode.cpp utils/bencode.h
    utils/episode_code.cpp utils/episode_code.h
    utils/error_text.cpp utils/error_text.h
    utils/json_value.cpp utils/json_value.h
    utils/magnet_link.cpp utils/magnet_link.h
    utils/tmdb_utils.cpp utils/tmdb_utils.h
    utils/web_address.cpp utils/web_address.h
)
