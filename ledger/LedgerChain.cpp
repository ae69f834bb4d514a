/*
 * Keeps the numbered hash chain of ledger entries in a LedgerRows store and checks it. linked
 * gives a new entry the number after the newest entry and that entry's hash. insert writes the
 * entry and its files, then reads the hash back. Every statement is written with placeholders such
 * as {entries}, which table() fills from the store's dialect. firstBrokenLink checks the numbering
 * and links in SQL but rehashes only the newest entry. verify reads every entry in batches through
 * chainedRows and feeds each row to one ChainRun, whose expected number and previous hash carry
 * from row to row, so the rows must come in id order.
 */
#include "ledger/LedgerChain.h"

#include <limits>

namespace ledger {

namespace {

// Entries with their files read at a time: the stored PDFs of a whole ledger would not
// fit in memory.
constexpr int kFilesBatch = 200;

// Each placeholder becomes the store's own table name, and the result goes through the dialect's
// numbered with 1, as firstBrokenLink does for its own statement.
QByteArray table(const LedgerRows& rows, const QByteArray& sql) {
    // Every statement here names the tables by their part in the chain.
    QByteArray text(sql);
    text.replace("{entries}", rows.dialect().entries);
    text.replace("{documents}", rows.dialect().documents);
    text.replace("{shared}", rows.dialect().sharedFiles);
    text.replace("{pages}", rows.dialect().documentPages);
    return rows.dialect().numbered(text, 1);
}

// A NULL field counts as 0. In ChainRun::check a row without an id therefore never matches, since
// expected_ starts at 1 and only grows.
qint64 number(const HashField& field) {
    return field ? field->toLongLong() : 0;
}

} // namespace

// The order of the tests matters. The number comes first, so a gap is reported at the missing
// number (expected_) rather than at the row found. Then comes the link to the previous row's hash,
// then the row's own hash over its fields. Only a row passing all three moves the run on: after
// rows 1 and 2 pass, expected_ is 3 and previous_ is row 2's hash.
std::optional<ChainBreak> ChainRun::check(const ChainedRow& row) {
    const qint64 id = number(row.fields[cId]);
    if (id != expected_)
        return ChainBreak{expected_,
                          QStringLiteral("記録がありません（削除されたか番号が変更されています）")};
    if (row.fields[cPrevHash] != previous_)
        return ChainBreak{id, QStringLiteral("前の記録とのつながりが合いません")};
    if (entryHash(hashedFields(row.fields)) != row.fields[cHash])
        return ChainBreak{id, QStringLiteral("記録の内容がハッシュと一致しません（変更されています）")};
    previous_ = row.fields[cHash].value_or(QByteArray());
    ++expected_;
    return std::nullopt;
}

// A void has no stored files, so it is passed over. An issue needs a joined documents row, and
// both files must hash to what its entry recorded. For a document in a combined file, that is the
// whole shared PDF, the same hash the entry's pdf_sha256 joins the shared table on.
std::optional<ChainBreak> ChainRun::checkFiles(const ChainedRow& row) {
    if (row.fields[cVoids])
        return std::nullopt;
    const qint64 id = number(row.fields[cId]);
    if (!row.files)
        return ChainBreak{id, QStringLiteral("保存された書類がありません")};
    if (sha256(row.files->pdf) != row.fields[cPdfSha256])
        return ChainBreak{id, QStringLiteral("保存された PDF がハッシュと一致しません（変更されています）")};
    if (sha256(row.files->slipFile) != row.fields[cSlipSha256])
        return ChainBreak{
            id, QStringLiteral("保存された伝票ファイルがハッシュと一致しません（変更されています）")};
    return std::nullopt;
}

// An empty ledger gives the default ChainLink, number 0 with kNoPreviousHash, so the first entry
// becomes number 1 and links to that value.
platform::Result<ChainLink> LedgerChain::newest() {
    auto last = rows_.select(table(rows_, "SELECT id, hash FROM {entries} ORDER BY id DESC LIMIT 1"), {});
    if (!last)
        return platform::Failure{last.reason()};
    if (last->empty())
        return ChainLink{};
    return ChainLink{number(last->front()[0]), last->front()[1].value_or(QByteArray())};
}

// The fields are cut back to the columns before cRecordedBy. Three values are then appended: the
// recorder, the newest entry's hash as the link, and an empty value. cHash is then filled from
// hashedFields of the whole vector. After a newest entry numbered 41, the new one is 42.
std::vector<HashField> LedgerChain::linked(std::vector<HashField> fields, const ChainLink& newest,
                                           const QString& recordedBy) {
    fields.resize(cRecordedBy);
    fields[cId] = QByteArray::number(newest.id + 1);
    // An empty name is stored as NULL, not as an empty text.
    fields.push_back(recordedBy.isEmpty() ? HashField() : HashField(recordedBy.toUtf8()));
    fields.push_back(newest.hash);
    fields.push_back(QByteArray());
    fields[cHash] = entryHash(hashedFields(fields));
    return fields;
}

// One query answers both questions. The first column is 1 only when the target is an issue (its
// voids column NULL), and the LEFT JOIN brings the id of any entry that voids it. No row, or a row
// that is itself a void, gets the same "not there" message.
platform::Result<std::optional<QString>> LedgerChain::voidRefusal(qint64 target) {
    auto found = rows_.select(table(rows_, "SELECT CASE WHEN e.voids IS NULL THEN 1 ELSE 0 END, v.id"
                                           " FROM {entries} e LEFT JOIN {entries} v ON v.voids = e.id"
                                           " WHERE e.id = ?"),
                              {target});
    if (!found)
        return platform::Failure{found.reason()};
    // A void names an issue that is there and not voided yet.
    if (found->empty() || found->front()[0] != QByteArray("1"))
        return std::optional<QString>(QStringLiteral("発行記録 %1 はありません").arg(target));
    if (const HashField& voidedBy = found->front()[1])
        return std::optional<QString>(QStringLiteral("発行記録 %1 は既に取り消されています（取消記録 %2）")
                                          .arg(QString::number(target), QString::fromLatin1(*voidedBy)));
    return std::optional<QString>();
}

// Each of the kEntryColumnCount fields becomes a SQL value by its column's kind: NULL when absent,
// bytes for blob columns, a number for integer columns, and text otherwise. Every step returns its
// failure at once; rows written by earlier steps are not removed here.
platform::Result<StoredEntryCheck> LedgerChain::insert(const std::vector<HashField>& fields,
                                                       const StoredDocument* files) {
    std::vector<SqlValue> values;
    values.reserve(fields.size());
    for (int column = 0; column < kEntryColumnCount; ++column) {
        const HashField& field = fields[static_cast<size_t>(column)];
        if (!field)
            values.emplace_back(std::monostate());
        else if (isBlobEntryColumn(column))
            values.emplace_back(*field);
        else if (isIntegerEntryColumn(column))
            values.emplace_back(field->toLongLong());
        else
            values.emplace_back(QString::fromUtf8(*field));
    }
    StoredEntryCheck stored;
    stored.id = number(fields[cId]);
    stored.hash = fields[cHash].value_or(QByteArray());
    const auto entry = rows_.change(insertEntry(rows_.dialect()), values);
    if (!entry)
        return platform::Failure{entry.reason()};
    stored.entryRows = *entry;
    // For a document printed with others, the combined PDF is kept once under its hash, so a
    // second document from the same file adds no row. Its page range goes into the pages table,
    // and its documents row then holds an empty pdf.
    if (files && files->pageCount > 0) {
        // A file shared with other documents: kept once, under its hash, which the entry holds.
        const auto shared = rows_.change(
            table(rows_, "INSERT INTO {shared}(sha256, pdf) VALUES(?, ?) ON CONFLICT (sha256) DO NOTHING"),
            {sha256(files->pdf), files->pdf});
        if (!shared)
            return platform::Failure{shared.reason()};
        const auto pages =
            rows_.change(table(rows_, "INSERT INTO {pages}(entry, first_page, page_count) VALUES(?, ?, ?)"),
                         {stored.id, qint64(files->firstPage), qint64(files->pageCount)});
        if (!pages)
            return platform::Failure{pages.reason()};
    }
    if (files) {
        const auto documents =
            rows_.change(table(rows_, "INSERT INTO {documents}(entry, slip, pdf) VALUES(?, ?, ?)"),
                         {stored.id, files->slipFile, files->pageCount > 0 ? QByteArray() : files->pdf});
        if (!documents)
            return platform::Failure{documents.reason()};
        stored.fileRows = *documents;
    }
    // The stored hash is read back so it can be compared with stored.hash. hashReadBack stays
    // unset unless exactly one row comes back.
    const auto readBack = rows_.select(table(rows_, "SELECT hash FROM {entries} WHERE id = ?"), {stored.id});
    if (!readBack)
        return platform::Failure{readBack.reason()};
    if (readBack->size() == 1)
        stored.hashReadBack = readBack->front()[0];
    return stored;
}

// The window query numbers the rows by id as n and pairs each with the hash of the row before, or
// with kNoPreviousHash for the first. The first row whose id differs from n, or whose prev_hash
// differs from that hash, gives its position n, not its id. With ids 1, 2 and 4, the third row has
// n 3 and id 4, so 3 comes back.
platform::Result<std::optional<qint64>> LedgerChain::firstBrokenLink() {
    // Walked where the entries are: only the place of the first break comes back.
    const QByteArray blob = rows_.dialect().blob;
    const auto links =
        rows_.select(rows_.dialect().numbered(
                         "SELECT n FROM (SELECT id, prev_hash, row_number() OVER (ORDER BY id) AS n,"
                         " lag(hash, 1, CAST(? AS " +
                             blob + ")) OVER (ORDER BY id) AS before FROM " + rows_.dialect().entries +
                             ") chain WHERE id <> n OR prev_hash <> before ORDER BY n LIMIT 1",
                         1),
                     {kNoPreviousHash});
    if (!links)
        return platform::Failure{links.reason()};
    if (!links->empty())
        return std::optional<qint64>(number(links->front()[0]));
    // Only when every link holds is a hash recomputed, and only the newest row's; an older row
    // with changed fields still links correctly and is not caught here.
    const auto newest = rows_.select(QByteArray("SELECT ") + entryColumnList(nullptr, rows_.keepsRecorder()) +
                                         " FROM " + rows_.dialect().entries + " ORDER BY id DESC LIMIT 1",
                                     {});
    if (!newest)
        return platform::Failure{newest.reason()};
    if (newest->empty())
        return std::optional<qint64>();
    const SqlRow& row = newest->front();
    if (entryHash(hashedFields(row)) != row[cHash])
        return std::optional<qint64>(number(row[cId]));
    return std::optional<qint64>();
}

// Rows come in batches of kFilesBatch, starting from the last id seen plus one. checkFiles runs
// only on a row whose chain check passed. At the first break, entries holds the last id that
// passed.
platform::Result<ChainReport> LedgerChain::verify() {
    ChainReport report;
    ChainRun run;
    // From the lowest number there is, so an entry numbered below 1 is found too.
    qint64 from = std::numeric_limits<qint64>::min();
    for (;;) {
        auto rows = chainedRows(from, kFilesBatch);
        if (!rows)
            return platform::Failure{rows.reason()};
        for (const ChainedRow& row : *rows) {
            std::optional<ChainBreak> broken = run.check(row);
            if (!broken)
                broken = ChainRun::checkFiles(row);
            if (broken) {
                report.broken = std::move(broken);
                return report;
            }
            report.entries = number(row.fields[cId]);
        }
        // A batch shorter than kFilesBatch means the end. A ledger of exactly 400 entries costs a
        // third query that returns no rows.
        if (rows->size() < static_cast<size_t>(kFilesBatch))
            return report;
        from = report.entries + 1;
    }
}

namespace {

// An entry's files as the statements below read them, after the entry's own columns:
// the slip, the PDF (a shared one through its hash), the pages, and whether there are any.
const char kFilesColumns[] =
    ", d.slip, CASE WHEN p.entry IS NULL THEN d.pdf ELSE s.pdf END, p.first_page, p.page_count,"
    " CASE WHEN d.entry IS NULL THEN 0 ELSE 1 END"
    " FROM {entries} e LEFT JOIN {documents} d ON d.entry = e.id"
    " LEFT JOIN {pages} p ON p.entry = e.id LEFT JOIN {shared} s ON s.sha256 = e.pdf_sha256";

// The five file columns start at first: slip, pdf, first_page, page_count, and a flag that is 1
// only when a documents row joined. Without that flag there are no files. NULL page columns read
// as 0, which marks a file of the document's own.
std::optional<StoredDocument> filesOf(const SqlRow& row, size_t first) {
    if (row[first + 4] != QByteArray("1"))
        return std::nullopt;
    return StoredDocument{row[first].value_or(QByteArray()), row[first + 1].value_or(QByteArray()),
                          int(number(row[first + 2])), int(number(row[first + 3]))};
}

} // namespace

// IF NOT EXISTS is added only when the dialect's createTable does not already end with it, so both
// statements can run when the tables are already there.
std::vector<QByteArray> LedgerChain::sharedFilesSchema(const SqlDialect& dialect) {
    const QByteArray create = QByteArray(dialect.createTable).endsWith("IF NOT EXISTS ")
                                  ? QByteArray(dialect.createTable)
                                  : QByteArray(dialect.createTable) + "IF NOT EXISTS ";
    return {
        create + dialect.sharedFiles + "(sha256 " + dialect.blob + " PRIMARY KEY, pdf " + dialect.blob +
            " NOT NULL)",
        create + dialect.documentPages + "(entry " + dialect.integer + " PRIMARY KEY REFERENCES " +
            dialect.entries + "(id), first_page " + dialect.integer + " NOT NULL, page_count " +
            dialect.integer + " NOT NULL)",
    };
}

// The leading e.id puts the file columns from index 1. A missing entry and an entry without a
// documents row both give an empty optional.
platform::Result<std::optional<StoredDocument>> LedgerChain::document(qint64 id) {
    auto found =
        rows_.select(table(rows_, QByteArray("SELECT e.id") + kFilesColumns + " WHERE e.id = ?"), {id});
    if (!found)
        return platform::Failure{found.reason()};
    if (found->empty())
        return std::optional<StoredDocument>();
    return filesOf(found->front(), 1);
}

// The entry's columns come first, from entryColumnList with alias e. table() is applied only to
// the part after them, which holds the placeholders and both parameters.
platform::Result<std::vector<ChainedRow>> LedgerChain::chainedRows(qint64 from, int count) {
    auto found =
        rows_.select(QByteArray("SELECT ") + entryColumnList("e", rows_.keepsRecorder()) +
                         table(rows_, QByteArray(kFilesColumns) + " WHERE e.id >= ? ORDER BY e.id LIMIT ?"),
                     {from, qint64(count)});
    if (!found)
        return platform::Failure{found.reason()};
    std::vector<ChainedRow> rows;
    rows.reserve(found->size());
    for (SqlRow& row : *found) {
        ChainedRow chained;
        // The file columns must be read before the resize below drops them, leaving exactly
        // kEntryColumnCount fields.
        chained.files = filesOf(row, kEntryColumnCount);
        row.resize(kEntryColumnCount);
        chained.fields = std::move(row);
        rows.push_back(std::move(chained));
    }
    return rows;
}

} // namespace ledger
