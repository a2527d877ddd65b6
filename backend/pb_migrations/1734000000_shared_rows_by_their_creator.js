/// <reference path="../pb_data/types.d.ts" />

// Shared torrent rows that no user can turn against another.
//
// Every signed-in user still reads every row and may count one more use of it, which is what a
// second user of a torrent needs. A row is made only in its maker's own name; its info hash, its
// file and its maker never change; only its maker sets its state, its job or link and the name
// of the file that link leads to. `shared_file_name` is new: it tells another user's record
// whether a ready link leads to the file it streams.
//
// A rule does not see the files of a request, so an update may not be a multipart one: the file
// stays as it was made.
//
// Stored torrent files stay public (debrid services and other users' clients fetch them without
// a token), so both file fields now take only what the server's type detection can call a
// torrent: "application/x-bittorrent" (a file that starts with its tracker), and the
// "application/octet-stream" or "text/plain" that a torrent without a tracker reads as. Images,
// executables, archives, documents and web pages are refused. The size limit stays 10 MB.

const SIGNED_IN = '@request.auth.id != ""';
const TORRENT_TYPES = ["application/x-bittorrent", "application/octet-stream", "text/plain"];

const ROW_RULES = {
  createRule: SIGNED_IN + " && first_uploader = @request.auth.id",
  updateRule:
    SIGNED_IN +
    " && (@request.data.info_hash:isset = false || @request.data.info_hash = info_hash)" +
    " && (@request.data.first_uploader:isset = false || @request.data.first_uploader = first_uploader)" +
    " && @request.data.original_torrent_file:isset = false" +
    ' && @request.headers.content_type !~ "multipart"' +
    " && (@request.data.usage_count:isset = false || @request.data.usage_count > usage_count)" +
    " && (first_uploader = @request.auth.id || (@request.data.shared_status:isset = false" +
    " && @request.data.shared_debrid_service_id:isset = false && @request.data.shared_file_name:isset = false))",
};

const PREVIOUS_ROW_RULES = {
  createRule: SIGNED_IN,
  updateRule: SIGNED_IN,
};

function setFileTypes(collection, fieldName, mimeTypes) {
  const field = collection.schema.getFieldByName(fieldName);
  // options only persist when assigned as a whole object
  const options = JSON.parse(JSON.stringify(field.options));
  options.mimeTypes = mimeTypes;
  field.options = options;
}

migrate(
  (db) => {
    const dao = new Dao(db);

    const rows = dao.findCollectionByNameOrId("torrent_hashes");
    if (!rows.schema.getFieldByName("shared_file_name")) {
      rows.schema.addField(
        new SchemaField({
          name: "shared_file_name",
          type: "text",
          required: false,
          options: { min: null, max: null, pattern: "" },
        })
      );
    }
    setFileTypes(rows, "original_torrent_file", TORRENT_TYPES);
    rows.createRule = ROW_RULES.createRule;
    rows.updateRule = ROW_RULES.updateRule;
    dao.saveCollection(rows);

    const media = dao.findCollectionByNameOrId("media");
    setFileTypes(media, "torrent_file", TORRENT_TYPES);
    dao.saveCollection(media);
  },
  (db) => {
    const dao = new Dao(db);

    const rows = dao.findCollectionByNameOrId("torrent_hashes");
    setFileTypes(rows, "original_torrent_file", []);
    rows.createRule = PREVIOUS_ROW_RULES.createRule;
    rows.updateRule = PREVIOUS_ROW_RULES.updateRule;
    const fileName = rows.schema.getFieldByName("shared_file_name");
    if (fileName) {
      rows.schema.removeField(fileName.id);
    }
    dao.saveCollection(rows);

    const media = dao.findCollectionByNameOrId("media");
    setFileTypes(media, "torrent_file", []);
    dao.saveCollection(media);
  }
);
