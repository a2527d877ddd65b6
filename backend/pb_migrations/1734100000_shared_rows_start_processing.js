/// <reference path="../pb_data/types.d.ts" />

// A shared torrent row starts "processing", as both of the program's ways of making one do (a
// magnet link's row once its upload gave a job, a stored torrent's row once its hash is known).
// No row is ready from its start: its maker can make it ready only by an update of their own row.

const SIGNED_IN = '@request.auth.id != ""';

const CREATE_RULE = SIGNED_IN + " && first_uploader = @request.auth.id" + ' && @request.data.shared_status = "processing"';
const PREVIOUS_CREATE_RULE = SIGNED_IN + " && first_uploader = @request.auth.id";

migrate(
  (db) => {
    const dao = new Dao(db);
    const rows = dao.findCollectionByNameOrId("torrent_hashes");
    rows.createRule = CREATE_RULE;
    dao.saveCollection(rows);
  },
  (db) => {
    const dao = new Dao(db);
    const rows = dao.findCollectionByNameOrId("torrent_hashes");
    rows.createRule = PREVIOUS_CREATE_RULE;
    dao.saveCollection(rows);
  }
);
