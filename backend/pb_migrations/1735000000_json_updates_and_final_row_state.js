/// <reference path="../pb_data/types.d.ts" />

// Updates of a user's own records are JSON only, as the program sends them; and a shared row's
// first state is judged on the row as it will be stored.
//
// A multipart request can carry a field twice, as a form field and inside "@jsonPayload", and
// the server may read one for the rule and store the other. The program changes settings, media,
// seasons and episodes with JSON bodies only (it sends files only when it makes a record), so
// their update rules now refuse a multipart body, as the rule of the shared rows already does.
// The hooks in pb_hooks/ check the stored values of every request besides.
//
// The create rule of the shared rows read the state from the request; it now reads the row's own
// field, which a create rule sees as it would be stored.

const SIGNED_IN = '@request.auth.id != ""';
const JSON_ONLY = ' && @request.headers.content_type !~ "multipart"';

const OWNER_UPDATE =
  SIGNED_IN +
  " && owner = @request.auth.id" +
  " && (@request.data.owner:isset = false || (@request.data.owner:length = 1 && @request.data.owner.id = @request.auth.id))";
const SEASON_UPDATE =
  SIGNED_IN +
  " && series.owner = @request.auth.id" +
  " && (@request.data.series:isset = false || (@request.data.series:length = 1 && @request.data.series.owner = @request.auth.id))";
const EPISODE_UPDATE =
  SEASON_UPDATE +
  " && (@request.data.season:isset = false || @request.data.season:length = 0" +
  " || (@request.data.season:length = 1 && @request.data.season.series.owner = @request.auth.id))";

const PREVIOUS = {
  media: { updateRule: OWNER_UPDATE },
  settings: { updateRule: OWNER_UPDATE },
  seasons: { updateRule: SEASON_UPDATE },
  episodes: { updateRule: EPISODE_UPDATE },
  torrent_hashes: {
    createRule: SIGNED_IN + " && first_uploader = @request.auth.id" + ' && @request.data.shared_status = "processing"',
  },
};

const RULES = {
  media: { updateRule: OWNER_UPDATE + JSON_ONLY },
  settings: { updateRule: OWNER_UPDATE + JSON_ONLY },
  seasons: { updateRule: SEASON_UPDATE + JSON_ONLY },
  episodes: { updateRule: EPISODE_UPDATE + JSON_ONLY },
  torrent_hashes: {
    createRule: SIGNED_IN + " && first_uploader = @request.auth.id" + ' && shared_status = "processing"',
  },
};

function apply(db, rules) {
  const dao = new Dao(db);
  for (const name of Object.keys(rules)) {
    const collection = dao.findCollectionByNameOrId(name);
    for (const rule of Object.keys(rules[name])) {
      collection[rule] = rules[name][rule];
    }
    dao.saveCollection(collection);
  }
}

migrate(
  (db) => apply(db, RULES),
  (db) => apply(db, PREVIOUS)
);
