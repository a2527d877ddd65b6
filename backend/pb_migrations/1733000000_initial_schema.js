/// <reference path="../pb_data/types.d.ts" />

// Zerlith server schema: per-user library (settings, media, seasons,
// episodes), the shared torrent hash cache and the published client versions.
//
// Notes on the API rules:
// - Owner checks on create look at the record as it would be stored, so a
//   user cannot create rows for somebody else.
// - Update rules are evaluated against the stored record, so they also check
//   the submitted value of the owning relation; otherwise a user could move
//   a record into another user's library.
// - Text fields have no length limit on purpose (overviews, magnet links).

const TEN_MB = 10 * 1024 * 1024;

// ----- field helpers ------------------------------------------------------

function text(name, extra) {
  return Object.assign(
    { name: name, type: "text", required: false, options: { min: null, max: null, pattern: "" } },
    extra || {}
  );
}

function number(name) {
  return { name: name, type: "number", required: false, options: { min: null, max: null, noDecimal: false } };
}

function bool(name) {
  return { name: name, type: "bool", required: false, options: {} };
}

function relation(name, collectionId, required, cascadeDelete) {
  return {
    name: name,
    type: "relation",
    required: required,
    options: {
      collectionId: collectionId,
      cascadeDelete: cascadeDelete,
      minSelect: null,
      maxSelect: 1,
      displayFields: null,
    },
  };
}

// Single file, any mime type, public download URL (no file token needed).
function publicFile(name) {
  return {
    name: name,
    type: "file",
    required: false,
    options: { mimeTypes: [], thumbs: [], maxSelect: 1, maxSize: TEN_MB, protected: false },
  };
}

// ----- rules --------------------------------------------------------------

const SIGNED_IN = '@request.auth.id != ""';

// Records that carry an "owner" relation to users.
const OWNER_RULES = {
  listRule: "owner = @request.auth.id",
  viewRule: "owner = @request.auth.id",
  createRule: SIGNED_IN + " && owner = @request.auth.id",
  updateRule:
    SIGNED_IN +
    " && owner = @request.auth.id" +
    " && (@request.data.owner:isset = false || @request.data.owner = @request.auth.id)",
  deleteRule: "owner = @request.auth.id",
};

// Records hanging off a series (media row) owned by the caller.
const SERIES_OWNER = "series.owner = @request.auth.id";
const SERIES_DATA_OWNED =
  "(@request.data.series:isset = false || @request.data.series.owner = @request.auth.id)";

const SEASON_RULES = {
  listRule: SERIES_OWNER,
  viewRule: SERIES_OWNER,
  createRule: SIGNED_IN + " && " + SERIES_OWNER,
  updateRule: SIGNED_IN + " && " + SERIES_OWNER + " && " + SERIES_DATA_OWNED,
  deleteRule: SERIES_OWNER,
};

// Episodes may optionally point at a season; it has to be one of the
// caller's seasons too.
const EPISODE_RULES = {
  listRule: SERIES_OWNER,
  viewRule: SERIES_OWNER,
  createRule:
    SIGNED_IN + " && " + SERIES_OWNER + ' && (season = "" || season.series.owner = @request.auth.id)',
  updateRule:
    SIGNED_IN +
    " && " +
    SERIES_OWNER +
    " && " +
    SERIES_DATA_OWNED +
    ' && (@request.data.season:isset = false || @request.data.season = "" || @request.data.season.series.owner = @request.auth.id)',
  deleteRule: SERIES_OWNER,
};

const NEW_COLLECTIONS = ["episodes", "seasons", "media", "settings", "torrent_hashes", "versions"];

migrate(
  (db) => {
    const dao = new Dao(db);

    // ----- users (stock auth collection) -----
    const users = dao.findCollectionByNameOrId("users");

    if (!users.schema.getFieldByName("name")) {
      users.schema.addField(new SchemaField(text("name")));
    }
    if (!users.schema.getFieldByName("avatar")) {
      users.schema.addField(
        new SchemaField({
          name: "avatar",
          type: "file",
          required: false,
          options: {
            mimeTypes: ["image/jpeg", "image/png", "image/svg+xml", "image/gif", "image/webp"],
            thumbs: null,
            maxSelect: 1,
            maxSize: 5242880,
            protected: false,
          },
        })
      );
    }

    // options only persist when assigned as a whole object
    const userOptions = JSON.parse(JSON.stringify(users.options));
    userOptions.minPasswordLength = 6;
    users.options = userOptions;

    users.listRule = "id = @request.auth.id";
    users.viewRule = "id = @request.auth.id";
    users.createRule = "";
    users.updateRule = "id = @request.auth.id";
    users.deleteRule = "id = @request.auth.id";

    dao.saveCollection(users);

    // ----- settings (one row per user) -----
    const settings = new Collection(
      Object.assign(
        {
          name: "settings",
          type: "base",
          schema: [
            relation("owner", users.id, true, true),
            text("debrid_service"),
            text("debrid_api_key"),
            text("omdb_api_key"),
            text("language"),
            bool("maintenance_mode"),
          ],
          indexes: ["CREATE UNIQUE INDEX `idx_settings_owner` ON `settings` (`owner`)"],
        },
        OWNER_RULES
      )
    );
    dao.saveCollection(settings);

    // ----- media (movies and series) -----
    const media = new Collection(
      Object.assign(
        {
          name: "media",
          type: "base",
          schema: [
            text("title"),
            text("imdb_id"),
            text("tmdb_id"),
            number("year"),
            text("genre"),
            text("director"),
            text("actors"),
            text("poster_path"),
            text("poster_image"),
            text("overview"),
            number("imdb_rating"),
            text("runtime"),
            publicFile("torrent_file"),
            text("torrent_info_hash"),
            text("debrid_service_id"),
            text("status"),
            relation("owner", users.id, true, true),
            bool("watched"),
            bool("favorite"),
            bool("watchlist"),
            text("type"),
            text("magnet_link"),
            number("season_number"),
            number("episode_number"),
            text("fanart_background_url"),
            text("fanart_logo_url"),
            text("tmdb_backdrop_url"),
          ],
          indexes: ["CREATE INDEX `idx_media_owner` ON `media` (`owner`)"],
        },
        OWNER_RULES
      )
    );
    dao.saveCollection(media);

    // ----- seasons of a series -----
    const seasons = new Collection(
      Object.assign(
        {
          name: "seasons",
          type: "base",
          schema: [
            relation("series", media.id, true, true),
            text("title"),
            number("season_number"),
            text("overview"),
            text("poster_image"),
            text("year"),
            bool("is_special"),
          ],
          indexes: ["CREATE INDEX `idx_seasons_series` ON `seasons` (`series`)"],
        },
        SEASON_RULES
      )
    );
    dao.saveCollection(seasons);

    // ----- episodes of a series -----
    const episodes = new Collection(
      Object.assign(
        {
          name: "episodes",
          type: "base",
          schema: [
            relation("series", media.id, true, true),
            relation("season", seasons.id, false, false),
            text("title"),
            number("episode_number"),
            text("overview"),
            text("thumbnail_image"),
            text("runtime"),
            number("rating"),
            text("air_date"),
            text("torrent_file"),
            text("magnet_link"),
            text("debrid_service_id"),
            text("status"),
            bool("watched"),
            number("watch_progress"),
            text("tmdb_backdrop_url"),
            text("fanart_background_url"),
            text("poster_image"),
            // written by the season pack import
            number("season_number"),
            text("stream_url"),
            number("file_size"),
            text("filename"),
            number("duration"),
            text("quality"),
            text("type"),
            text("tmdb_episode_id"),
            text("backdrop_url"),
          ],
          indexes: [
            "CREATE INDEX `idx_episodes_series` ON `episodes` (`series`)",
            "CREATE INDEX `idx_episodes_season` ON `episodes` (`season`)",
          ],
        },
        EPISODE_RULES
      )
    );
    dao.saveCollection(episodes);

    // ----- torrent hashes shared by all users -----
    const torrentHashes = new Collection({
      name: "torrent_hashes",
      type: "base",
      schema: [
        text("info_hash", { required: true }),
        publicFile("original_torrent_file"),
        text("shared_debrid_service_id"),
        text("shared_status"),
        text("first_uploader"), // user id of whoever added the hash first
        number("usage_count"),
      ],
      indexes: ["CREATE INDEX `idx_torrent_hashes_info_hash` ON `torrent_hashes` (`info_hash`)"],
      listRule: SIGNED_IN,
      viewRule: SIGNED_IN,
      createRule: SIGNED_IN,
      updateRule: SIGNED_IN,
      deleteRule: null,
    });
    dao.saveCollection(torrentHashes);

    // ----- published client builds (managed by admins) -----
    const versions = new Collection({
      name: "versions",
      type: "base",
      schema: [
        text("version_number"),
        text("platform"),
        text("build_type"),
        text("release_notes"),
        text("download_url"),
        bool("is_critical"),
        bool("is_available"),
        text("build_number"), // kept as text, the client parses it
      ],
      listRule: "",
      viewRule: "",
      createRule: null,
      updateRule: null,
      deleteRule: null,
    });
    dao.saveCollection(versions);
  },
  (db) => {
    const dao = new Dao(db);

    for (const name of NEW_COLLECTIONS) {
      let collection = null;
      try {
        collection = dao.findCollectionByNameOrId(name);
      } catch (_) {
        continue; // already gone
      }
      dao.deleteCollection(collection);
    }

    // back to the stock password length; the users fields stay
    const users = dao.findCollectionByNameOrId("users");
    const userOptions = JSON.parse(JSON.stringify(users.options));
    userOptions.minPasswordLength = 8;
    users.options = userOptions;
    dao.saveCollection(users);
  }
);
