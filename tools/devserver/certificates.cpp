#include "tools/devserver/certificates.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/data_dir.h"

namespace sorvane::devserver {

namespace {

constexpr long kCaDays = 3650;
// Shorter than kCaDays, so a server certificate does not outlive the authority made with it.
constexpr long kServerDays = 825;
constexpr long kDaySeconds = 24 * 60 * 60;

// One deleter serves all three handle types by overload. unique_ptr does not call it for null, so
// fclose never receives a null file.
struct Deleter {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(std::FILE* p) const { std::fclose(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter>;
using FilePtr = std::unique_ptr<std::FILE, Deleter>;

// A file that cannot be opened and one that does not parse both give null, so callers handle a
// single kind of failure.
X509Ptr readCertificate(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "r"));
  if (!file) return nullptr;
  return X509Ptr(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
}

KeyPtr readKey(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "r"));
  if (!file) return nullptr;
  return KeyPtr(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
}

// A certificate with 23 hours left already counts as expired, so it is replaced at startup rather
// than running out during a session. X509_cmp_time returns 0 on error, which also fails the test.
bool validForAnotherDay(X509* cert) {
  std::time_t soon = std::time(nullptr) + kDaySeconds;
  return X509_cmp_time(X509_get0_notAfter(cert), &soon) > 0;
}

bool fits(const Certificates& files) {
  X509Ptr ca = readCertificate(files.ca_file);
  X509Ptr cert = readCertificate(files.cert_file);
  KeyPtr key = readKey(files.key_file);
  if (!ca || !cert || !key) return false;
  // Borrowed from ca, so it must not be freed here.
  EVP_PKEY* ca_key = X509_get0_pubkey(ca.get());
  // X509_verify can return a negative error as well as 0, hence the comparison with 1.
  return ca_key && X509_verify(cert.get(), ca_key) == 1 &&
         X509_check_private_key(cert.get(), key.get()) == 1 && validForAnotherDay(ca.get()) &&
         validForAnotherDay(cert.get());
}

bool addExtension(X509* cert, X509V3_CTX& ctx, int nid, const char* value) {
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so the extension is freed whether or not adding it worked.
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate for key, signed by issuer_key; issuer null makes it self-signed.
X509Ptr makeCertificate(EVP_PKEY* key, const char* common_name, long days, X509* issuer,
                        EVP_PKEY* issuer_key) {
  X509Ptr cert(X509_new());
  if (!cert) return nullptr;
  // Random serials tell the certificates of successive sets apart, since their names are the same
  // each time.
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
  serial[0] &= 0x7f;  // serial numbers are positive
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  const bool serial_ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  if (!serial_ok) return nullptr;

  // The field counts from zero, so 2 means version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kDaySeconds);  // tolerate a clock a bit behind
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * kDaySeconds);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Sorvane devserver"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  // For a self-signed certificate this copies its own subject, so it has to come after the name
  // entries above.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, signer, cert.get(), nullptr, nullptr, 0);
  const bool is_ca = issuer == nullptr;
  // Hashes the public key, which must already be set. The server certificate's authority
  // identifier is taken from this one in the CA, so the CA cannot do without it.
  bool ok = addExtension(cert.get(), ctx, NID_subject_key_identifier, "hash");
  if (is_ca) {
    // pathlen:0 lets this authority sign server certificates but no further authorities.
    ok = ok && addExtension(cert.get(), ctx, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    ok = ok && addExtension(cert.get(), ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = ok && addExtension(cert.get(), ctx, NID_authority_key_identifier, "keyid:always");
    ok = ok && addExtension(cert.get(), ctx, NID_basic_constraints, "critical,CA:FALSE");
    ok = ok && addExtension(cert.get(), ctx, NID_key_usage, "critical,digitalSignature");
    ok = ok && addExtension(cert.get(), ctx, NID_ext_key_usage, "serverAuth");
    ok = ok && addExtension(cert.get(), ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // Signing comes last because the signature covers everything set above. X509_sign returns the
  // signature's size, and 0 on failure.
  if (!ok || X509_sign(cert.get(), issuer_key, EVP_sha256()) == 0) return nullptr;
  return cert;
}

// Writes next to path and renames, so a reader never sees half a file.
template <typename Write>
bool writeAtomically(const std::string& path, mode_t mode, Write write) {
  // The temporary file sits in the target's directory, so the rename stays within one file system
  // and replaces the target in one step.
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) return false;
  FilePtr file(::fdopen(fd, "w"));
  if (!file) {
    ::close(fd);
    return false;
  }
  // Flushing brings out a buffered write error, such as a full disk, before the rename can replace
  // the old file.
  const bool ok = write(file.get()) == 1 && std::fflush(file.get()) == 0;
  file.reset();
  return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

bool makeAll(const Certificates& files, std::string& error) {
  KeyPtr ca_key(EVP_EC_gen("P-256"));
  KeyPtr key(EVP_EC_gen("P-256"));
  if (!ca_key || !key) {
    error = "cannot make keys";
    return false;
  }
  X509Ptr ca =
      makeCertificate(ca_key.get(), "Sorvane devserver CA", kCaDays, nullptr, ca_key.get());
  X509Ptr cert =
      ca ? makeCertificate(key.get(), "localhost", kServerDays, ca.get(), ca_key.get()) : nullptr;
  // cert is also null when making the CA failed, so one check covers both.
  if (!cert) {
    error = "cannot make certificates";
    return false;
  }
  // The writes stop at the first failure. If that leaves files from two sets, fits() rejects them
  // at the next start and everything is made again.
  const bool ok = writeAtomically(files.key_file, 0600,
                                  [&](std::FILE* f) {
                                    return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0,
                                                                nullptr, nullptr);
                                  }) &&
                  writeAtomically(files.cert_file, 0644,
                                  [&](std::FILE* f) { return PEM_write_X509(f, cert.get()); }) &&
                  writeAtomically(files.ca_file, 0644,
                                  [&](std::FILE* f) { return PEM_write_X509(f, ca.get()); });
  if (!ok) error = "cannot write certificates";
  return ok;
}

}  // namespace

bool loadOrMakeCertificates(const std::string& dir, Certificates& out, std::string& error) {
  std::error_code ec;
  makePrivateDirectories(dir, ec);  // the server's private key is kept there
  if (ec) {
    error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  Certificates files{dir + "/ca.pem", dir + "/server.pem", dir + "/server-key.pem"};
  // Two servers starting on one directory must not mix parts of two sets.
  const std::string lock_path = dir + "/.lock";
  const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    if (lock >= 0) ::close(lock);
    error = "cannot lock " + lock_path;
    return false;
  }
  const bool ok = fits(files) || makeAll(files, error);
  ::close(lock);
  if (ok) out = files;
  return ok;
}

}  // namespace sorvane::devserver
