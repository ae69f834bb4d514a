// The desktop program's functions of libcrypto, libsodium and SQLite, each library loaded
// the first time one of its functions is called instead of at every start: the file
// cipher, the ledger and its hashes need them only when the user encrypts, decrypts,
// issues a document or opens the ledger, and loading them (relocations, tables) is a
// large part of a start's time and memory. Only the perido executable links this file,
// with --as-needed, so the libraries are no longer dependencies of the program; the tools
// and tests link them as before. A wrong signature here does not compile: each definition
// meets its declaration in the library's headers.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <sodium.h>
#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

// A library as a linked one would be: there for the rest of the run, and a program that
// cannot have it cannot go on (the loader would have refused to start it).
void* load(const char* name) {
    // RTLD_NOW binds every symbol the library needs while dlopen runs, so a library whose own
    // dependencies cannot be resolved fails here, at the first call, and not partway through a
    // later operation. RTLD_LOCAL keeps its symbols out of the global scope, so libraries loaded
    // afterwards do not resolve against it. The wrappers reach it only through the handle.
    void* loaded = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    // A null handle means the file could not be found or loaded, and dlerror then holds a text
    // naming the cause, printed before abort. abort ends the process at once, without atexit
    // handlers or destructors of static objects, since no caller is handed a failure it could deal
    // with.
    if (!loaded) {
        std::fprintf(stderr, "perido: %s\n", dlerror());
        std::abort();
    }
    // The handle is never passed to dlclose, and the function pointers cached in the wrappers rely
    // on the library staying mapped.
    return loaded;
}

// A function-local static is initialised once, on the first call, and the language makes that
// initialisation thread-safe. So two threads making their first libcrypto calls together still
// load the library only once, and later calls just return the stored handle.
void* crypto() {
    static void* const handle = load("libcrypto.so.3");
    return handle;
}

// Each library has its own handle, so the first SQLite call loads SQLite alone; libcrypto and
// libsodium wait for their own first calls.
void* sodium() {
    static void* const handle = load("libsodium.so.23");
    return handle;
}

void* sqlite() {
    static void* const handle = load("libsqlite3.so.0");
    return handle;
}

// dlsym with a handle searches that library and the libraries it depends on, not the executable.
// It therefore returns the library's own function, never the wrapper below of the same name, which
// would call itself forever. A missing name aborts with dlerror's text.
void* symbol(void* library, const char* name) {
    void* function = dlsym(library, name);
    if (!function) {
        std::fprintf(stderr, "perido: %s\n", dlerror());
        std::abort();
    }
    return function;
}

} // namespace

// Each expansion defines the function under its unmangled C name, so calls elsewhere in the
// program bind to it at link time instead of to the library. Its static pointer is resolved on the
// first call only, loading the library then if needed, and thread-safely as with any
// function-local static. decltype(&name) takes the pointer type from the header's declaration,
// #name gives dlsym the name, and args forwards the parameters unchanged. The return statement
// also serves void functions, since a void function may return a void expression.
#define PERIDO_ON_FIRST_USE(library, ret, name, params, args)                                                \
    extern "C" ret name params {                                                                             \
        static const auto real = reinterpret_cast<decltype(&name)>(symbol(library(), #name));                \
        return real args;                                                                                    \
    }

// BIO_ctrl is here beside the named BIO functions because OpenSSL's BIO macros expand to calls of
// it. Code that uses those macros needs it even though it never names it.
PERIDO_ON_FIRST_USE(crypto, long, BIO_ctrl, (BIO * b, int cmd, long larg, void* parg), (b, cmd, larg, parg))
PERIDO_ON_FIRST_USE(crypto, int, BIO_free, (BIO * a), (a))
PERIDO_ON_FIRST_USE(crypto, BIO*, BIO_new, (const BIO_METHOD* type), (type))
PERIDO_ON_FIRST_USE(crypto, BIO*, BIO_new_mem_buf, (const void* buf, int len), (buf, len))
PERIDO_ON_FIRST_USE(crypto, const BIO_METHOD*, BIO_s_mem, (void), ())
PERIDO_ON_FIRST_USE(crypto, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
PERIDO_ON_FIRST_USE(crypto, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
PERIDO_ON_FIRST_USE(crypto, EVP_CIPHER*, EVP_CIPHER_fetch,
                    (OSSL_LIB_CTX * ctx, const char* algorithm, const char* properties),
                    (ctx, algorithm, properties))
PERIDO_ON_FIRST_USE(crypto, void, EVP_CIPHER_free, (EVP_CIPHER * cipher), (cipher))
PERIDO_ON_FIRST_USE(crypto, int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl),
                    (ctx, outm, outl))
PERIDO_ON_FIRST_USE(crypto, int, EVP_CipherInit_ex2,
                    (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                     const unsigned char* iv, int enc, const OSSL_PARAM params[]),
                    (ctx, cipher, key, iv, enc, params))
PERIDO_ON_FIRST_USE(crypto, int, EVP_CipherUpdate,
                    (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                    (ctx, out, outl, in, inl))
PERIDO_ON_FIRST_USE(crypto, int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s),
                    (ctx, md, s))
PERIDO_ON_FIRST_USE(crypto, int, EVP_DigestInit_ex2,
                    (EVP_MD_CTX * ctx, const EVP_MD* type, const OSSL_PARAM params[]), (ctx, type, params))
PERIDO_ON_FIRST_USE(crypto, int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl),
                    (ctx, type, impl))
PERIDO_ON_FIRST_USE(crypto, int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt),
                    (ctx, d, cnt))
PERIDO_ON_FIRST_USE(crypto, void, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(crypto, EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())
PERIDO_ON_FIRST_USE(crypto, EVP_MD*, EVP_MD_fetch,
                    (OSSL_LIB_CTX * ctx, const char* algorithm, const char* properties),
                    (ctx, algorithm, properties))
PERIDO_ON_FIRST_USE(crypto, void, EVP_MD_free, (EVP_MD * md), (md))
PERIDO_ON_FIRST_USE(crypto, void, EVP_PKEY_CTX_free, (EVP_PKEY_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(crypto, EVP_PKEY_CTX*, EVP_PKEY_CTX_new_from_pkey,
                    (OSSL_LIB_CTX * libctx, EVP_PKEY* pkey, const char* propquery), (libctx, pkey, propquery))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_CTX_set_rsa_padding, (EVP_PKEY_CTX * ctx, int pad_mode),
                    (ctx, pad_mode))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_decrypt,
                    (EVP_PKEY_CTX * ctx, unsigned char* out, size_t* outlen, const unsigned char* in,
                     size_t inlen),
                    (ctx, out, outlen, in, inlen))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_decrypt_init, (EVP_PKEY_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_encrypt,
                    (EVP_PKEY_CTX * ctx, unsigned char* out, size_t* outlen, const unsigned char* in,
                     size_t inlen),
                    (ctx, out, outlen, in, inlen))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_encrypt_init, (EVP_PKEY_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(crypto, void, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_get_bits, (const EVP_PKEY* pkey), (pkey))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_get_size, (const EVP_PKEY* pkey), (pkey))
PERIDO_ON_FIRST_USE(crypto, int, EVP_PKEY_is_a, (const EVP_PKEY* pkey, const char* name), (pkey, name))
PERIDO_ON_FIRST_USE(crypto, const EVP_MD*, EVP_sha256, (void), ())
PERIDO_ON_FIRST_USE(crypto, void, OPENSSL_cleanse, (void* ptr, size_t len), (ptr, len))
PERIDO_ON_FIRST_USE(crypto, int, OPENSSL_init_crypto, (uint64_t opts, const OPENSSL_INIT_SETTINGS* settings),
                    (opts, settings))
PERIDO_ON_FIRST_USE(crypto, void, OSSL_LIB_CTX_free, (OSSL_LIB_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(crypto, OSSL_LIB_CTX*, OSSL_LIB_CTX_new, (void), ())
PERIDO_ON_FIRST_USE(crypto, OSSL_PROVIDER*, OSSL_PROVIDER_load, (OSSL_LIB_CTX * ctx, const char* name),
                    (ctx, name))
PERIDO_ON_FIRST_USE(crypto, int, OSSL_PROVIDER_unload, (OSSL_PROVIDER * prov), (prov))
PERIDO_ON_FIRST_USE(crypto, EVP_PKEY*, PEM_read_bio_PrivateKey_ex,
                    (BIO * out, EVP_PKEY** x, pem_password_cb* cb, void* u, OSSL_LIB_CTX* libctx,
                     const char* propq),
                    (out, x, cb, u, libctx, propq))
PERIDO_ON_FIRST_USE(crypto, int, PEM_write_bio_PrivateKey,
                    (BIO * out, const EVP_PKEY* x, const EVP_CIPHER* enc, const unsigned char* kstr, int klen,
                     pem_password_cb* cb, void* u),
                    (out, x, enc, kstr, klen, cb, u))
PERIDO_ON_FIRST_USE(crypto, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
PERIDO_ON_FIRST_USE(crypto, int, RAND_priv_bytes_ex,
                    (OSSL_LIB_CTX * ctx, unsigned char* buf, size_t num, unsigned int strength),
                    (ctx, buf, num, strength))

// Variadic: its further arguments depend on the key type, as the
// library itself reads them (RSA: the bits; EC and SM2: the curve's name; others: none).
extern "C" EVP_PKEY* EVP_PKEY_Q_keygen(OSSL_LIB_CTX* libctx, const char* propq, const char* type, ...) {
    // Written out by hand because the macro cannot forward the ellipsis: a variadic function
    // cannot pass its own variable arguments on. Instead, the argument each accepted type expects
    // is read out and passed to the real function as a plain argument. The pointer is still
    // resolved once, on the first call.
    static const auto real =
        reinterpret_cast<decltype(&EVP_PKEY_Q_keygen)>(symbol(crypto(), "EVP_PKEY_Q_keygen"));
    va_list further;
    va_start(further, type);
    // Every branch assigns key, so the caller sees the library's own result, null included.
    EVP_PKEY* key = nullptr;
    // Callers must pass the RSA bits as size_t and the curve name as a char pointer, the types
    // read here; va_arg with any other type misreads the argument.
    if (std::strcmp(type, "RSA") == 0)
        key = real(libctx, propq, type, va_arg(further, size_t));
    else if (std::strcmp(type, "EC") == 0 || std::strcmp(type, "SM2") == 0)
        key = real(libctx, propq, type, va_arg(further, char*));
    else
        key = real(libctx, propq, type);
    // va_end comes before the one return, matching va_start whichever branch ran.
    va_end(further);
    return key;
}

// libsodium's wrappers follow the same pattern. Array parameters such as the secretstream header
// are adjusted to pointers just as in the header's own declarations, so the forwarded types still
// match. sodium_init goes through a wrapper like the rest, so calling it may also be what loads
// libsodium first.
PERIDO_ON_FIRST_USE(sodium, int, crypto_pwhash,
                    (unsigned char* const out, unsigned long long outlen, const char* const passwd,
                     unsigned long long passwdlen, const unsigned char* const salt,
                     unsigned long long opslimit, size_t memlimit, int alg),
                    (out, outlen, passwd, passwdlen, salt, opslimit, memlimit, alg))
PERIDO_ON_FIRST_USE(sodium, int, crypto_secretstream_xchacha20poly1305_init_push,
                    (crypto_secretstream_xchacha20poly1305_state * state,
                     unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES],
                     const unsigned char k[crypto_secretstream_xchacha20poly1305_KEYBYTES]),
                    (state, header, k))
PERIDO_ON_FIRST_USE(sodium, int, crypto_secretstream_xchacha20poly1305_push,
                    (crypto_secretstream_xchacha20poly1305_state * state, unsigned char* c,
                     unsigned long long* clen_p, const unsigned char* m, unsigned long long mlen,
                     const unsigned char* ad, unsigned long long adlen, unsigned char tag),
                    (state, c, clen_p, m, mlen, ad, adlen, tag))
PERIDO_ON_FIRST_USE(sodium, int, crypto_secretstream_xchacha20poly1305_init_pull,
                    (crypto_secretstream_xchacha20poly1305_state * state,
                     const unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES],
                     const unsigned char k[crypto_secretstream_xchacha20poly1305_KEYBYTES]),
                    (state, header, k))
PERIDO_ON_FIRST_USE(sodium, int, crypto_secretstream_xchacha20poly1305_pull,
                    (crypto_secretstream_xchacha20poly1305_state * state, unsigned char* m,
                     unsigned long long* mlen_p, unsigned char* tag_p, const unsigned char* c,
                     unsigned long long clen, const unsigned char* ad, unsigned long long adlen),
                    (state, m, mlen_p, tag_p, c, clen, ad, adlen))
PERIDO_ON_FIRST_USE(sodium, void, randombytes_buf, (void* const buf, const size_t size), (buf, size))
PERIDO_ON_FIRST_USE(sodium, uint32_t, randombytes_uniform, (const uint32_t upper_bound), (upper_bound))
PERIDO_ON_FIRST_USE(sodium, void, sodium_free, (void* ptr), (ptr))
PERIDO_ON_FIRST_USE(sodium, int, sodium_init, (void), ())
PERIDO_ON_FIRST_USE(sodium, void*, sodium_malloc, (const size_t size), (size))
PERIDO_ON_FIRST_USE(sodium, void, sodium_memzero, (void* const pnt, const size_t len), (pnt, len))

PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_bind_blob64,
                    (sqlite3_stmt * statement, int index, const void* value, sqlite3_uint64 size,
                     void (*destroy)(void*)),
                    (statement, index, value, size, destroy))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_bind_int64,
                    (sqlite3_stmt * statement, int index, sqlite3_int64 value), (statement, index, value))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_bind_null, (sqlite3_stmt * statement, int index), (statement, index))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_bind_text,
                    (sqlite3_stmt * statement, int index, const char* value, int size,
                     void (*destroy)(void*)),
                    (statement, index, value, size, destroy))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_bind_zeroblob, (sqlite3_stmt * statement, int index, int n),
                    (statement, index, n))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_busy_timeout, (sqlite3 * db, int ms), (db, ms))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_changes, (sqlite3 * db), (db))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_clear_bindings, (sqlite3_stmt * statement), (statement))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_close_v2, (sqlite3 * db), (db))
PERIDO_ON_FIRST_USE(sqlite, const void*, sqlite3_column_blob, (sqlite3_stmt * statement, int column),
                    (statement, column))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_column_bytes, (sqlite3_stmt * statement, int column),
                    (statement, column))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_column_count, (sqlite3_stmt * statement), (statement))
PERIDO_ON_FIRST_USE(sqlite, sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * statement, int column),
                    (statement, column))
PERIDO_ON_FIRST_USE(sqlite, const char*, sqlite3_column_name, (sqlite3_stmt * statement, int n),
                    (statement, n))
PERIDO_ON_FIRST_USE(sqlite, const unsigned char*, sqlite3_column_text, (sqlite3_stmt * statement, int column),
                    (statement, column))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_column_type, (sqlite3_stmt * statement, int column),
                    (statement, column))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_create_function_v2,
                    (sqlite3 * db, const char* name, int arguments, int textRep, void* app,
                     void (*function)(sqlite3_context*, int, sqlite3_value**),
                     void (*step)(sqlite3_context*, int, sqlite3_value**), void (*final)(sqlite3_context*),
                     void (*destroy)(void*)),
                    (db, name, arguments, textRep, app, function, step, final, destroy))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_db_readonly, (sqlite3 * db, const char* name), (db, name))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_errcode, (sqlite3 * db), (db))
PERIDO_ON_FIRST_USE(sqlite, const char*, sqlite3_errmsg, (sqlite3 * db), (db))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_exec,
                    (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**),
                     void* argument, char** error),
                    (db, sql, callback, argument, error))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_extended_result_codes, (sqlite3 * db, int on), (db, on))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_finalize, (sqlite3_stmt * statement), (statement))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_open_v2,
                    (const char* filename, sqlite3** db, int flags, const char* vfs),
                    (filename, db, flags, vfs))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_prepare_v2,
                    (sqlite3 * db, const char* sql, int size, sqlite3_stmt** statement, const char** tail),
                    (db, sql, size, statement, tail))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_reset, (sqlite3_stmt * statement), (statement))
PERIDO_ON_FIRST_USE(sqlite, void, sqlite3_result_text,
                    (sqlite3_context * context, const char* value, int size, void (*destroy)(void*)),
                    (context, value, size, destroy))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_step, (sqlite3_stmt * statement), (statement))
PERIDO_ON_FIRST_USE(sqlite, int, sqlite3_value_bytes, (sqlite3_value * value), (value))
PERIDO_ON_FIRST_USE(sqlite, const unsigned char*, sqlite3_value_text, (sqlite3_value * value), (value))

// Variadic: the further arguments depend on the option, as the library reads them. The
// program sets on/off options, which take an int and an int* for the value before.
extern "C" int sqlite3_db_config(sqlite3* db, int op, ...) {
    // Variadic like EVP_PKEY_Q_keygen and handled the same way: the arguments are read according
    // to op and passed on as fixed ones, with the pointer resolved on the first call.
    static const auto real =
        reinterpret_cast<decltype(&sqlite3_db_config)>(symbol(sqlite(), "sqlite3_db_config"));
    va_list further;
    va_start(further, op);
    // Every branch below replaces this value with the real function's result; it is only the
    // starting value.
    int result = SQLITE_MISUSE;
    // This option takes a single name string.
    if (op == SQLITE_DBCONFIG_MAINDBNAME) {
        result = real(db, op, va_arg(further, const char*));
    } else if (op == SQLITE_DBCONFIG_LOOKASIDE) {
        // The lookaside option takes a buffer, a slot size and a slot count, in that order. They
        // are read into locals one statement at a time because the order in which a call's
        // arguments are evaluated is unspecified. Two va_arg calls in one argument list could take
        // the arguments in the wrong order.
        void* buffer = va_arg(further, void*);
        const int size = va_arg(further, int);
        // The slot count is the only one read inside the call, so the order stays fixed.
        result = real(db, op, buffer, size, va_arg(further, int));
    } else {
        // The int is read before the int pointer for the same reason. For example, an option
        // followed by 1 and a pointer reaches the library as 1, then the pointer.
        const int value = va_arg(further, int);
        result = real(db, op, value, va_arg(further, int*));
    }
    // va_end before the single return, whichever branch read the arguments.
    va_end(further);
    return result;
}
