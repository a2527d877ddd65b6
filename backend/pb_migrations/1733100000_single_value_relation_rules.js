/// <reference path="../pb_data/types.d.ts" />

// Update rules that look at a submitted relation now require exactly one value.
//
// A single relation may be sent as a list; the server stores its last value, while a rule such
// as `@request.data.series.owner = @request.auth.id` passes when any value of the list matches.
// `:length` counts the distinct, non-empty values sent (a list, or a JSON list in a text), so
// `:length = 1` makes the rule judge the value that is stored. Create rules need no change: they
// are evaluated against the record as it would be stored.

const SIGNED_IN = '@request.auth.id != ""';

const RULES = {
  media: {
    updateRule:
      SIGNED_IN +
      " && owner = @request.auth.id" +
      " && (@request.data.owner:isset = false || (@request.data.owner:length = 1 && @request.data.owner.id = @request.auth.id))",
  },
  settings: {
    updateRule:
      SIGNED_IN +
      " && owner = @request.auth.id" +
      " && (@request.data.owner:isset = false || (@request.data.owner:length = 1 && @request.data.owner.id = @request.auth.id))",
  },
  seasons: {
    updateRule:
      SIGNED_IN +
      " && series.owner = @request.auth.id" +
      " && (@request.data.series:isset = false || (@request.data.series:length = 1 && @request.data.series.owner = @request.auth.id))",
  },
  episodes: {
    updateRule:
      SIGNED_IN +
      " && series.owner = @request.auth.id" +
      " && (@request.data.series:isset = false || (@request.data.series:length = 1 && @request.data.series.owner = @request.auth.id))" +
      " && (@request.data.season:isset = false || @request.data.season:length = 0" +
      " || (@request.data.season:length = 1 && @request.data.season.series.owner = @request.auth.id))",
  },
};

// The rules of the initial schema, for the way back.
const PREVIOUS = {
  media: {
    updateRule:
      SIGNED_IN +
      " && owner = @request.auth.id" +
      " && (@request.data.owner:isset = false || @request.data.owner = @request.auth.id)",
  },
  settings: {
    updateRule:
      SIGNED_IN +
      " && owner = @request.auth.id" +
      " && (@request.data.owner:isset = false || @request.data.owner = @request.auth.id)",
  },
  seasons: {
    updateRule:
      SIGNED_IN +
      " && series.owner = @request.auth.id" +
      " && (@request.data.series:isset = false || @request.data.series.owner = @request.auth.id)",
  },
  episodes: {
    updateRule:
      SIGNED_IN +
      " && series.owner = @request.auth.id" +
      " && (@request.data.series:isset = false || @request.data.series.owner = @request.auth.id)" +
      ' && (@request.data.season:isset = false || @request.data.season = "" || @request.data.season.series.owner = @request.auth.id)',
  },
};

function apply(db, rules) {
  const dao = new Dao(db);
  for (const name of Object.keys(rules)) {
    const collection = dao.findCollectionByNameOrId(name);
    collection.updateRule = rules[name].updateRule;
    dao.saveCollection(collection);
  }
}

migrate(
  (db) => apply(db, RULES),
  (db) => apply(db, PREVIOUS)
);
