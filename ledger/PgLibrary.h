#pragma once

#include "platform/Result.h"

#include <QString>
#include <libpq-fe.h>

namespace ledger {

// libpq, loaded when the server ledger is first used rather than when a program starts:
// it brings TLS, Kerberos and LDAP with it, which the local ledger and every start
// without a server do not need. Its functions are called through this table.
struct PgLibrary {
    decltype(&PQconnectdbParams) connectdbParams;
    decltype(&PQstatus) status;
    decltype(&PQreset) reset;
    decltype(&PQfinish) finish;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQexecParams) execParams;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQresultErrorMessage) resultErrorMessage;
    decltype(&PQresultErrorField) resultErrorField;
    decltype(&PQcmdTuples) cmdTuples;
    decltype(&PQpingParams) pingParams;
    decltype(&PQntuples) ntuples;
    decltype(&PQnfields) nfields;
    decltype(&PQftype) ftype;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQgetlength) getlength;
    decltype(&PQunescapeBytea) unescapeBytea;
    decltype(&PQfreemem) freemem;
    decltype(&PQclear) clear;
    decltype(&PQconninfoParse) conninfoParse;
    decltype(&PQconninfoFree) conninfoFree;

    // The library, loaded on the first call (from any thread), or why it cannot be loaded.
    static platform::Result<const PgLibrary*> get();
};

} // namespace ledger
