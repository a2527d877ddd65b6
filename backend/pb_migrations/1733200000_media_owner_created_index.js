/// <reference path="../pb_data/types.d.ts" />

// The library is read as one user's records, newest first: an index on (owner, created) gives
// them in that order without sorting the whole table for every page. It also serves every lookup
// by owner alone, so it replaces the owner index.

const OWNER_INDEX = "CREATE INDEX `idx_media_owner` ON `media` (`owner`)";
const OWNER_CREATED_INDEX = "CREATE INDEX `idx_media_owner_created` ON `media` (`owner`, `created`)";

function setIndexes(db, indexes) {
  const dao = new Dao(db);
  const media = dao.findCollectionByNameOrId("media");
  media.indexes = indexes;
  dao.saveCollection(media);
}

migrate(
  (db) => setIndexes(db, [OWNER_CREATED_INDEX]),
  (db) => setIndexes(db, [OWNER_INDEX])
);
