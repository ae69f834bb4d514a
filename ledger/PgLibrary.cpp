/*
 * Loads libpq at run time with dlopen and fills PgLibrary's table of function pointers by looking
 * up each function by name. The first call to PgLibrary::get does the load, and every later call
 * returns the same table or the same failure.
 */
#include "ledger/PgLibrary.h"

#include <dlfcn.h>

namespace ledger {

namespace {

// This is the soname of libpq major version 5, which dlopen searches for on the usual library
// paths.
constexpr const char* kLibraryName = "libpq.so.5";

// This is the outcome of the single load. A non-empty error means the table may be partly filled
// and must not be used.
struct Loaded {
    PgLibrary library{};
    QString error;
};

// Looks up one symbol and casts it to the table's pointer type. Only the first failed lookup's
// dlerror text is kept, and the lookups after it still run.
template <typename Function>
bool resolve(void* handle, const char* name, Function& function, QString& error) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function && error.isEmpty())
        error = QString::fromLocal8Bit(dlerror());
    return function != nullptr;
}

Loaded load() {
    Loaded loaded;
    // Never closed: the library stays for the rest of the run, as a linked one would.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.error = QString::fromLocal8Bit(dlerror());
        return loaded;
    }
    PgLibrary& l = loaded.library;
    QString& e = loaded.error;
    resolve(handle, "PQconnectdbParams", l.connectdbParams, e);
    resolve(handle, "PQstatus", l.status, e);
    resolve(handle, "PQreset", l.reset, e);
    resolve(handle, "PQfinish", l.finish, e);
    resolve(handle, "PQerrorMessage", l.errorMessage, e);
    resolve(handle, "PQexecParams", l.execParams, e);
    resolve(handle, "PQresultStatus", l.resultStatus, e);
    resolve(handle, "PQresultErrorMessage", l.resultErrorMessage, e);
    resolve(handle, "PQresultErrorField", l.resultErrorField, e);
    resolve(handle, "PQcmdTuples", l.cmdTuples, e);
    resolve(handle, "PQpingParams", l.pingParams, e);
    resolve(handle, "PQntuples", l.ntuples, e);
    resolve(handle, "PQnfields", l.nfields, e);
    resolve(handle, "PQftype", l.ftype, e);
    resolve(handle, "PQgetisnull", l.getisnull, e);
    resolve(handle, "PQgetvalue", l.getvalue, e);
    resolve(handle, "PQgetlength", l.getlength, e);
    resolve(handle, "PQunescapeBytea", l.unescapeBytea, e);
    resolve(handle, "PQfreemem", l.freemem, e);
    resolve(handle, "PQclear", l.clear, e);
    resolve(handle, "PQconninfoParse", l.conninfoParse, e);
    resolve(handle, "PQconninfoFree", l.conninfoFree, e);
    return loaded;
}

} // namespace

platform::Result<const PgLibrary*> PgLibrary::get() {
    // A function-local static is initialised once, even when several threads call at the same
    // time, so load runs a single time. A failure is kept as well and is never retried during this
    // run.
    static const Loaded loaded = load();
    if (loaded.error.isEmpty())
        return &loaded.library;
    return platform::Failure{
        QStringLiteral("発行履歴のサーバーに接続するためのライブラリ %1 を読み込めません（%2）")
            .arg(QString::fromLatin1(kLibraryName), loaded.error)};
}

} // namespace ledger
