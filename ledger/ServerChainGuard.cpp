/*
 * Generates the PostgreSQL statements that install the server ledger's guards. Trigger functions
 * check each new entry against the chain and check its files against the entry's hashes. Other
 * triggers refuse any update, delete or truncate on the four ledger tables. Each function is
 * created or replaced and each trigger is dropped and then created, so the list can be run again
 * on a server that already has them. The hash is rebuilt in SQL from kEntryColumns in the shape
 * entryHash uses, so a row whose stored hash disagrees with its content is refused.
 */
#include "ledger/ServerChainGuard.h"

#include "ledger/EntryColumns.h"
#include "ledger/EntryHash.h"

namespace ledger {

namespace {

// A column's stored bytes as the entry's hash reads them (entryHash): text in UTF-8, a
// number in decimal, bytes as they are.
QByteArray storedBytes(int column) {
    // Columns are looked up by their index in kEntryColumns, which is the order the hash reads
    // them in.
    const EntryColumnSpec& spec = kEntryColumns[static_cast<size_t>(column)];
    const QByteArray field = QByteArray("NEW.") + spec.name;
    switch (spec.type) {
    case ColumnType::Integer:
        // An integer is hashed as its decimal text, so 1234 becomes the four bytes of '1234'.
        return "convert_to(" + field + "::text, 'UTF8')";
    case ColumnType::Text:
        return "convert_to(" + field + ", 'UTF8')";
    case ColumnType::Blob:
        return field;
    }
    return field;
}

// entryHash over the new row, in SQL: the label, the number of fields, then each field's
// length and bytes (0xFFFFFFFF for NULL). recorded_by takes part only when it is there.
QByteArray hashOfNewRow(bool withRecorder) {
    // int4send writes the field count as four big-endian bytes. cHash is the hash column's index,
    // so it counts the columns before it, less one when recorded_by is left out.
    QByteArray sql = "sha256(convert_to('" + QByteArray(kEntryHashLabel) + "', 'UTF8') || int4send(" +
                     QByteArray::number(withRecorder ? cHash : cHash - 1) + ")";
    // Every column before the hash column goes in, in index order, and recorded_by is skipped for
    // a row hashed without it.
    for (int column = 0; column < cHash; ++column) {
        if (column == cRecordedBy && !withRecorder)
            continue;
        const QByteArray bytes = storedBytes(column);
        // length() is taken on the converted bytes, so it counts bytes, not characters: a
        // character stored in two UTF-8 bytes adds 2.
        sql += QByteArray(" || CASE WHEN NEW.") + kEntryColumns[static_cast<size_t>(column)].name +
               " IS NULL THEN decode('ffffffff', 'hex') ELSE int4send(length(" + bytes + ")) || " + bytes +
               " END";
    }
    return sql + ")";
}

} // namespace

// Returns the statements in the order they must run: the six functions first, then each trigger's
// drop and create. ledger_entries_append takes the transaction-level advisory lock before reading
// the last entry, so concurrent appends read and extend the chain one at a time, and the lock is
// released at commit or rollback. The new id must be the last id + 1, which is 1 on an empty
// table, and prev_hash must equal the last hash. recorded_by must be the connected role unless
// that role holds the table owner's rights. A NULL recorded_by is hashed as if the column were
// absent.
std::vector<QByteArray> serverChainGuard(qint64 lock) {
    // The lock key is written into the function text as a number, so every append that uses the
    // same key waits on the same lock.
    const QByteArray appendLock = QByteArray::number(lock);
    // ledger_entries_with_files is a deferred constraint trigger, so an entry with no voids value
    // can be inserted before its documents and is checked only at commit, where it fails if no
    // ledger_documents row names it. ledger_documents_append needs the entry to exist with no
    // voids value and the slip to hash to slip_sha256. The pdf must hash to pdf_sha256 unless it
    // is empty, the entry has pages and a shared file with that hash exists. Pages may be added
    // only before the entry's documents. Update, delete and truncate on all four tables raise an
    // error.
    return {
        "CREATE OR REPLACE FUNCTION ledger_entries_append() RETURNS trigger LANGUAGE plpgsql AS $guard$"
        " DECLARE last_id BIGINT; last_hash BYTEA; owner BOOLEAN; expected BYTEA;"
        " BEGIN"
        " PERFORM pg_advisory_xact_lock(" +
            appendLock +
            ");"
            " SELECT id, hash INTO last_id, last_hash FROM ledger_entries ORDER BY id DESC LIMIT 1;"
            " IF NOT FOUND THEN last_id := 0; last_hash := decode(repeat('00', 32), 'hex'); END IF;"
            " IF NEW.id IS DISTINCT FROM last_id + 1 THEN"
            " RAISE EXCEPTION '記録の番号 % は最後の記録 % の次ではありません', NEW.id, last_id"
            " USING ERRCODE = '23514'; END IF;"
            " IF NEW.prev_hash IS DISTINCT FROM last_hash THEN"
            " RAISE EXCEPTION '記録 % は前の記録のハッシュにつながっていません', NEW.id"
            " USING ERRCODE = '23514'; END IF;"
            " owner := pg_has_role(current_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID),"
            " 'USAGE');"
            " IF NOT owner AND NEW.recorded_by IS DISTINCT FROM current_user::text THEN"
            " RAISE EXCEPTION '記録 % の記録者 % が接続しているロール % と異なります', NEW.id,"
            " NEW.recorded_by, current_user USING ERRCODE = '23514'; END IF;"
            " expected := CASE WHEN NEW.recorded_by IS NULL THEN " +
            hashOfNewRow(false) + " ELSE " + hashOfNewRow(true) +
            " END;"
            " IF NEW.hash IS DISTINCT FROM expected THEN"
            " RAISE EXCEPTION '記録 % のハッシュが内容と一致しません', NEW.id USING ERRCODE = '23514'; END "
            "IF;"
            " RETURN NEW;"
            " END $guard$",
        // Checked at the commit, once the files could follow their entry.
        "CREATE OR REPLACE FUNCTION ledger_entries_with_files() RETURNS trigger LANGUAGE plpgsql AS $guard$"
        " BEGIN"
        " IF NEW.voids IS NULL AND NOT EXISTS (SELECT 1 FROM ledger_documents WHERE entry = NEW.id) THEN"
        " RAISE EXCEPTION '発行記録 % に保存された書類がありません', NEW.id USING ERRCODE = '23514'; END IF;"
        " RETURN NULL;"
        " END $guard$",
        "CREATE OR REPLACE FUNCTION ledger_documents_append() RETURNS trigger LANGUAGE plpgsql AS $guard$"
        " DECLARE issue ledger_entries%ROWTYPE;"
        " BEGIN"
        " SELECT * INTO issue FROM ledger_entries WHERE id = NEW.entry;"
        // A page of a shared file keeps no PDF of its own: the shared one is its entry's.
        " IF NOT FOUND OR issue.voids IS NOT NULL OR sha256(NEW.slip) IS DISTINCT FROM issue.slip_sha256"
        " OR (sha256(NEW.pdf) IS DISTINCT FROM issue.pdf_sha256 AND NOT (length(NEW.pdf) = 0"
        " AND EXISTS (SELECT 1 FROM ledger_document_pages WHERE entry = NEW.entry)"
        " AND EXISTS (SELECT 1 FROM ledger_shared_files WHERE sha256 = issue.pdf_sha256))) THEN"
        " RAISE EXCEPTION '記録 % の書類がその記録のハッシュと一致しません', NEW.entry"
        " USING ERRCODE = '23514'; END IF;"
        " RETURN NEW;"
        " END $guard$",
        // A shared file is kept under its own hash.
        "CREATE OR REPLACE FUNCTION ledger_shared_files_append() RETURNS trigger LANGUAGE plpgsql AS $guard$"
        " BEGIN"
        " IF sha256(NEW.pdf) IS DISTINCT FROM NEW.sha256 THEN"
        " RAISE EXCEPTION '共有の PDF がそのハッシュと一致しません' USING ERRCODE = '23514'; END IF;"
        " RETURN NEW;"
        " END $guard$",
        // An issue's pages go in with it, before its files; never added to one recorded before.
        "CREATE OR REPLACE FUNCTION ledger_document_pages_append() RETURNS trigger LANGUAGE plpgsql AS "
        "$guard$"
        " BEGIN"
        " IF NOT EXISTS (SELECT 1 FROM ledger_entries WHERE id = NEW.entry AND voids IS NULL)"
        " OR EXISTS (SELECT 1 FROM ledger_documents WHERE entry = NEW.entry) THEN"
        " RAISE EXCEPTION '記録 % にはページを加えられません', NEW.entry USING ERRCODE = '23514'; END IF;"
        " RETURN NEW;"
        " END $guard$",
        "CREATE OR REPLACE FUNCTION ledger_refuse_change() RETURNS trigger LANGUAGE plpgsql AS $guard$"
        " BEGIN"
        " RAISE EXCEPTION '発行履歴の記録は追加だけができ、変更も削除もできません' USING ERRCODE = '42501';"
        " END $guard$",
        "DROP TRIGGER IF EXISTS ledger_entries_append ON ledger_entries",
        "CREATE TRIGGER ledger_entries_append BEFORE INSERT ON ledger_entries FOR EACH ROW"
        " EXECUTE FUNCTION ledger_entries_append()",
        "DROP TRIGGER IF EXISTS ledger_entries_with_files ON ledger_entries",
        "CREATE CONSTRAINT TRIGGER ledger_entries_with_files AFTER INSERT ON ledger_entries"
        " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION ledger_entries_with_files()",
        "DROP TRIGGER IF EXISTS ledger_documents_append ON ledger_documents",
        "CREATE TRIGGER ledger_documents_append BEFORE INSERT ON ledger_documents FOR EACH ROW"
        " EXECUTE FUNCTION ledger_documents_append()",
        "DROP TRIGGER IF EXISTS ledger_shared_files_append ON ledger_shared_files",
        "CREATE TRIGGER ledger_shared_files_append BEFORE INSERT ON ledger_shared_files FOR EACH ROW"
        " EXECUTE FUNCTION ledger_shared_files_append()",
        "DROP TRIGGER IF EXISTS ledger_document_pages_append ON ledger_document_pages",
        "CREATE TRIGGER ledger_document_pages_append BEFORE INSERT ON ledger_document_pages FOR EACH ROW"
        " EXECUTE FUNCTION ledger_document_pages_append()",
        "DROP TRIGGER IF EXISTS ledger_entries_unchanged ON ledger_entries",
        "CREATE TRIGGER ledger_entries_unchanged BEFORE UPDATE OR DELETE ON ledger_entries FOR EACH ROW"
        " EXECUTE FUNCTION ledger_refuse_change()",
        "DROP TRIGGER IF EXISTS ledger_entries_kept ON ledger_entries",
        "CREATE TRIGGER ledger_entries_kept BEFORE TRUNCATE ON ledger_entries FOR EACH STATEMENT"
        " EXECUTE FUNCTION ledger_refuse_change()",
        "DROP TRIGGER IF EXISTS ledger_documents_unchanged ON ledger_documents",
        "CREATE TRIGGER ledger_documents_unchanged BEFORE UPDATE OR DELETE ON ledger_documents FOR EACH ROW"
        " EXECUTE FUNCTION ledger_refuse_change()",
        "DROP TRIGGER IF EXISTS ledger_documents_kept ON ledger_documents",
        "CREATE TRIGGER ledger_documents_kept BEFORE TRUNCATE ON ledger_documents FOR EACH STATEMENT"
        " EXECUTE FUNCTION ledger_refuse_change()",
        "DROP TRIGGER IF EXISTS ledger_shared_files_unchanged ON ledger_shared_files",
        "CREATE TRIGGER ledger_shared_files_unchanged BEFORE UPDATE OR DELETE ON ledger_shared_files FOR "
        "EACH ROW"
        " EXECUTE FUNCTION ledger_refuse_change()",
        "DROP TRIGGER IF EXISTS ledger_shared_files_kept ON ledger_shared_files",
        "CREATE TRIGGER ledger_shared_files_kept BEFORE TRUNCATE ON ledger_shared_files FOR EACH STATEMENT"
        " EXECUTE FUNCTION ledger_refuse_change()",
        "DROP TRIGGER IF EXISTS ledger_document_pages_unchanged ON ledger_document_pages",
        "CREATE TRIGGER ledger_document_pages_unchanged BEFORE UPDATE OR DELETE ON ledger_document_pages FOR "
        "EACH ROW"
        " EXECUTE FUNCTION ledger_refuse_change()",
        "DROP TRIGGER IF EXISTS ledger_document_pages_kept ON ledger_document_pages",
        "CREATE TRIGGER ledger_document_pages_kept BEFORE TRUNCATE ON ledger_document_pages FOR EACH "
        "STATEMENT"
        " EXECUTE FUNCTION ledger_refuse_change()",
    };
}

} // namespace ledger
