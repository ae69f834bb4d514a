// The desktop program's OpenSSL functions, each loading libcrypto the first time one is
// called instead of at every start: the file cipher and the ledger's hashes need it only
// when the user encrypts, decrypts or issues a document, and loading it (relocations,
// tables) is a large part of a start's time and memory. Only the perido executable links
// this file, with --as-needed, so the library is no longer a dependency of the program;
// the tools and tests link libcrypto as before. A wrong signature here does not compile:
// each definition meets its declaration in the OpenSSL headers.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

constexpr const char* kLibraryName = "libcrypto.so.3";

// The library as a linked one would be: there for the rest of the run, and a program
// that cannot have it cannot go on (the loader would have refused to start it).
void* library() {
    static void* const handle = [] {
        void* loaded = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!loaded) {
            std::fprintf(stderr, "perido: %s\n", dlerror());
            std::abort();
        }
        return loaded;
    }();
    return handle;
}

void* symbol(const char* name) {
    void* function = dlsym(library(), name);
    if (!function) {
        std::fprintf(stderr, "perido: %s\n", dlerror());
        std::abort();
    }
    return function;
}

} // namespace

#define PERIDO_ON_FIRST_USE(ret, name, params, args)                                                         \
    extern "C" ret name params {                                                                             \
        static const auto real = reinterpret_cast<decltype(&name)>(symbol(#name));                           \
        return real args;                                                                                    \
    }

PERIDO_ON_FIRST_USE(long, BIO_ctrl, (BIO * b, int cmd, long larg, void* parg), (b, cmd, larg, parg))
PERIDO_ON_FIRST_USE(int, BIO_free, (BIO * a), (a))
PERIDO_ON_FIRST_USE(BIO*, BIO_new, (const BIO_METHOD* type), (type))
PERIDO_ON_FIRST_USE(BIO*, BIO_new_mem_buf, (const void* buf, int len), (buf, len))
PERIDO_ON_FIRST_USE(const BIO_METHOD*, BIO_s_mem, (void), ())
PERIDO_ON_FIRST_USE(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
PERIDO_ON_FIRST_USE(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
PERIDO_ON_FIRST_USE(EVP_CIPHER*, EVP_CIPHER_fetch,
                    (OSSL_LIB_CTX * ctx, const char* algorithm, const char* properties),
                    (ctx, algorithm, properties))
PERIDO_ON_FIRST_USE(void, EVP_CIPHER_free, (EVP_CIPHER * cipher), (cipher))
PERIDO_ON_FIRST_USE(int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl),
                    (ctx, outm, outl))
PERIDO_ON_FIRST_USE(int, EVP_CipherInit_ex2,
                    (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                     const unsigned char* iv, int enc, const OSSL_PARAM params[]),
                    (ctx, cipher, key, iv, enc, params))
PERIDO_ON_FIRST_USE(int, EVP_CipherUpdate,
                    (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                    (ctx, out, outl, in, inl))
PERIDO_ON_FIRST_USE(int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s),
                    (ctx, md, s))
PERIDO_ON_FIRST_USE(int, EVP_DigestInit_ex2,
                    (EVP_MD_CTX * ctx, const EVP_MD* type, const OSSL_PARAM params[]), (ctx, type, params))
PERIDO_ON_FIRST_USE(int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl),
                    (ctx, type, impl))
PERIDO_ON_FIRST_USE(int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt), (ctx, d, cnt))
PERIDO_ON_FIRST_USE(void, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())
PERIDO_ON_FIRST_USE(EVP_MD*, EVP_MD_fetch,
                    (OSSL_LIB_CTX * ctx, const char* algorithm, const char* properties),
                    (ctx, algorithm, properties))
PERIDO_ON_FIRST_USE(void, EVP_MD_free, (EVP_MD * md), (md))
PERIDO_ON_FIRST_USE(void, EVP_PKEY_CTX_free, (EVP_PKEY_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(EVP_PKEY_CTX*, EVP_PKEY_CTX_new_from_pkey,
                    (OSSL_LIB_CTX * libctx, EVP_PKEY* pkey, const char* propquery), (libctx, pkey, propquery))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_CTX_set_rsa_padding, (EVP_PKEY_CTX * ctx, int pad_mode), (ctx, pad_mode))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_decrypt,
                    (EVP_PKEY_CTX * ctx, unsigned char* out, size_t* outlen, const unsigned char* in,
                     size_t inlen),
                    (ctx, out, outlen, in, inlen))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_decrypt_init, (EVP_PKEY_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_encrypt,
                    (EVP_PKEY_CTX * ctx, unsigned char* out, size_t* outlen, const unsigned char* in,
                     size_t inlen),
                    (ctx, out, outlen, in, inlen))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_encrypt_init, (EVP_PKEY_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(void, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_get_bits, (const EVP_PKEY* pkey), (pkey))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_get_size, (const EVP_PKEY* pkey), (pkey))
PERIDO_ON_FIRST_USE(int, EVP_PKEY_is_a, (const EVP_PKEY* pkey, const char* name), (pkey, name))
PERIDO_ON_FIRST_USE(const EVP_MD*, EVP_sha256, (void), ())
PERIDO_ON_FIRST_USE(void, OPENSSL_cleanse, (void* ptr, size_t len), (ptr, len))
PERIDO_ON_FIRST_USE(int, OPENSSL_init_crypto, (uint64_t opts, const OPENSSL_INIT_SETTINGS* settings),
                    (opts, settings))
PERIDO_ON_FIRST_USE(void, OSSL_LIB_CTX_free, (OSSL_LIB_CTX * ctx), (ctx))
PERIDO_ON_FIRST_USE(OSSL_LIB_CTX*, OSSL_LIB_CTX_new, (void), ())
PERIDO_ON_FIRST_USE(OSSL_PROVIDER*, OSSL_PROVIDER_load, (OSSL_LIB_CTX * ctx, const char* name), (ctx, name))
PERIDO_ON_FIRST_USE(int, OSSL_PROVIDER_unload, (OSSL_PROVIDER * prov), (prov))
PERIDO_ON_FIRST_USE(EVP_PKEY*, PEM_read_bio_PrivateKey_ex,
                    (BIO * out, EVP_PKEY** x, pem_password_cb* cb, void* u, OSSL_LIB_CTX* libctx,
                     const char* propq),
                    (out, x, cb, u, libctx, propq))
PERIDO_ON_FIRST_USE(int, PEM_write_bio_PrivateKey,
                    (BIO * out, const EVP_PKEY* x, const EVP_CIPHER* enc, const unsigned char* kstr, int klen,
                     pem_password_cb* cb, void* u),
                    (out, x, enc, kstr, klen, cb, u))
PERIDO_ON_FIRST_USE(int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
PERIDO_ON_FIRST_USE(int, RAND_priv_bytes_ex,
                    (OSSL_LIB_CTX * ctx, unsigned char* buf, size_t num, unsigned int strength),
                    (ctx, buf, num, strength))

// The one variadic function: its further arguments depend on the key type, as the
// library itself reads them (RSA: the bits; EC and SM2: the curve's name; others: none).
extern "C" EVP_PKEY* EVP_PKEY_Q_keygen(OSSL_LIB_CTX* libctx, const char* propq, const char* type, ...) {
    static const auto real = reinterpret_cast<decltype(&EVP_PKEY_Q_keygen)>(symbol("EVP_PKEY_Q_keygen"));
    va_list further;
    va_start(further, type);
    EVP_PKEY* key = nullptr;
    if (std::strcmp(type, "RSA") == 0)
        key = real(libctx, propq, type, va_arg(further, size_t));
    else if (std::strcmp(type, "EC") == 0 || std::strcmp(type, "SM2") == 0)
        key = real(libctx, propq, type, va_arg(further, char*));
    else
        key = real(libctx, propq, type);
    va_end(further);
    return key;
}
