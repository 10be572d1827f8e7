/*
 * Keeps a small certificate authority and a localhost server certificate as PEM files in the data
 * folder, using OpenSSL. Each call looks at the files on disk, makes the authority if its
 * certificate or key is missing, and then the server certificate if anything it depends on is new,
 * missing or due for renewal. Both are built in the same order: names, dates and public key, then
 * issuer and extensions, then the signature, and last the files.
 */
#include "tls/certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

namespace kova::tls {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;
using File = std::unique_ptr<FILE, decltype(&std::fclose)>;

constexpr long kDay = 24 * 60 * 60;
constexpr long kAuthorityLifetime = 10 * 365 * kDay;
constexpr long kServerLifetime = 397 * kDay;
// A server certificate made today ends in 397 days, so the first call after day 367 replaces it.
constexpr long kRenewBefore = 30 * kDay;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("certificate: " + what); }

Key new_key() {
  Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) fail("cannot create a key");
  return key;
}

File open_file(const std::filesystem::path& path, const char* mode) {
  File file(std::fopen(path.c_str(), mode), std::fclose);
  if (!file) fail("cannot open " + path.string());
  return file;
}

// The key file is created readable by the owner only, before any key byte is written.
void write_key(const std::filesystem::path& path, EVP_PKEY* key) {
  // The mode given to open counts only when the file is created; an existing file keeps its old
  // mode, which is why fchmod sets it again.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) fail("cannot open " + path.string());
  ::fchmod(fd, 0600);
  File file(::fdopen(fd, "wb"), std::fclose);
  if (!file) fail("cannot open " + path.string());
  // No cipher is given, so the PEM is unencrypted and read_key loads it without a passphrase.
  if (!PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr)) fail("cannot write a key");
}

void write_certificates(const std::filesystem::path& path, std::initializer_list<X509*> certificates) {
  auto file = open_file(path, "wb");
  for (X509* certificate : certificates) {
    if (!PEM_write_X509(file.get(), certificate)) fail("cannot write " + path.string());
  }
}

Key read_key(const std::filesystem::path& path) {
  auto file = open_file(path, "rb");
  Key key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  if (!key) fail("cannot read " + path.string());
  return key;
}

// Reads only the first certificate in the file, which in the chain file is the server's;
// needs_renewal relies on that.
Certificate read_certificate(const std::filesystem::path& path) {
  auto file = open_file(path, "rb");
  Certificate certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr), X509_free);
  if (!certificate) fail("cannot read " + path.string());
  return certificate;
}

void add_extension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context tells OpenSSL where computed values come from: "hash" uses the subject's public
  // key, "keyid" the issuer's key identifier. The authority passes itself as both.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) fail("bad extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

Certificate new_certificate(EVP_PKEY* key, const char* common_name, long lifetime) {
  Certificate certificate(X509_new(), X509_free);
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(certificate.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the serial positive within its 16 bytes: a first byte of 0xF3
  // becomes 0x73 and needs no leading zero byte in DER.
  serial[0] &= 0x7f;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
  BN_free(number);
  // Starting a day in the past lets a client whose clock runs a little behind accept the
  // certificate at once.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kDay);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), lifetime);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("KOVA local service"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                             0);
  return certificate;
}

// Has to come after every other change, since the signature covers names, dates, key and
// extensions. X509_sign returns 0 on failure, otherwise the signature's length.
void sign(X509* certificate, EVP_PKEY* issuer_key) {
  if (!X509_sign(certificate, issuer_key, EVP_sha256())) fail("cannot sign");
}

void make_authority(const CertificateFiles& files, const std::filesystem::path& key_path) {
  auto key = new_key();
  auto certificate = new_certificate(key.get(), "KOVA local certificate authority", kAuthorityLifetime);
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(certificate.get()));
  // With pathlen:0 this authority can sign server certificates but no further authorities.
  add_extension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
  add_extension(certificate.get(), certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
  sign(certificate.get(), key.get());
  write_key(key_path, key.get());
  write_certificates(files.authority, {certificate.get()});
}

void make_server_certificate(const CertificateFiles& files, const std::filesystem::path& authority_key_path) {
  auto authority = read_certificate(files.authority);
  auto authority_key = read_key(authority_key_path);
  auto key = new_key();
  auto certificate = new_certificate(key.get(), "localhost", kServerLifetime);
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(authority.get()));
  add_extension(certificate.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(certificate.get(), authority.get(), NID_key_usage, "critical,digitalSignature");
  add_extension(certificate.get(), authority.get(), NID_ext_key_usage, "serverAuth");
  add_extension(certificate.get(), authority.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
  // Fails unless the authority carries a subject key identifier, which make_authority adds.
  add_extension(certificate.get(), authority.get(), NID_authority_key_identifier, "keyid:always");
  sign(certificate.get(), authority_key.get());
  write_key(files.private_key, key.get());
  write_certificates(files.chain, {certificate.get(), authority.get()});
}

bool needs_renewal(const std::filesystem::path& chain) {
  if (!std::filesystem::exists(chain)) return true;
  auto certificate = read_certificate(chain);
  time_t soon = std::time(nullptr) + kRenewBefore;
  // The comparison is negative when the end is not later than the given time: with 29 days left
  // the certificate is renewed, with 31 it is kept.
  return X509_cmp_time(X509_get0_notAfter(certificate.get()), &soon) < 0;
}

}  // namespace

CertificateFiles ensure_certificates(const std::filesystem::path& data_dir) {
  const CertificateFiles files{data_dir / "ca.pem", data_dir / "server.pem", data_dir / "server-key.pem"};
  const auto authority_key = data_dir / "ca-key.pem";
  // The certificate cannot sign without its key, so losing either file replaces both, and clients
  // must then trust the new ca.pem.
  const bool new_authority = !std::filesystem::exists(files.authority) || !std::filesystem::exists(authority_key);
  if (new_authority) make_authority(files, authority_key);
  if (new_authority || !std::filesystem::exists(files.private_key) || needs_renewal(files.chain)) {
    make_server_certificate(files, authority_key);
  }
  return files;
}

}  // namespace kova::tls
