// Making the test certificates with OpenSSL's library, in memory.
#include "tests/support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/text/free_with.h"

namespace zandrel::test_support {
namespace {

using Key = std::unique_ptr<EVP_PKEY, FreeWith<EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, FreeWith<X509_free>>;
using MemoryBio = std::unique_ptr<BIO, FreeWith<BIO_free>>;

// Makes three certificates and their P-256 keys in memory and hands them out as PEM text. Get runs
// Make on its first call; Make creates the authority first, because the server certificate takes
// its issuer name and signature from it, and then a certificate that signs itself. NewCertificate
// builds all three, and a failure detected on the way ends the process through Fail. Smart
// pointers own the OpenSSL objects, so only the PEM strings outlive Make.
constexpr const char* kServerNames = "IP:127.0.0.1,DNS:localhost,DNS:music.example";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "test certificates: %s failed\n", what);
  std::abort();
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  if (!key) {
    Fail("key generation");
  }
  return key;
}

// `value` is in the syntax of OpenSSL's configuration files, where "critical," marks an extension
// that a verifier must not ignore.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context lets the value refer to the certificate: "hash" is computed from its public key,
  // so the key must be set before that extension is added.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr || X509_add_ext(cert, extension, -1) != 1) {
    Fail("certificate extension");
  }
  // X509_add_ext stored a copy, so this one is still ours to free.
  X509_EXTENSION_free(extension);
}

struct Subject {
  const char* commonName;
  bool authority;
};

// `issuer` null: the certificate signs itself.
Cert NewCertificate(const Subject& subject, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                    long serial) {
  Cert cert(X509_new());
  if (!cert) {
    Fail("X509_new");
  }
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Offsets are in seconds from now. Starting an hour back keeps a small clock difference from
  // making the certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  // This points into the certificate, so the entries added below change its subject directly and
  // the name must not be freed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Zandrel tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(subject.commonName), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : cert.get();
  // For a self-signed certificate this copies its own subject, so the subject has to be complete
  // by now.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (subject.authority) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, kServerNames);
  }
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers all the fields and extensions set above.
  // X509_sign returns the signature's size, 0 on failure.
  if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0) {
    Fail("X509_sign");
  }
  return cert;
}

std::string PemOf(X509* cert) {
  MemoryBio bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  // `data` points into the BIO's own buffer, which goes when `bio` does, so the text is copied out
  // here.
  return std::string(data, static_cast<std::size_t>(size));
}

std::string PemOf(EVP_PKEY* key) {
  MemoryBio bio(BIO_new(BIO_s_mem()));
  // No cipher and no passphrase: the key is written unencrypted.
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

TestCertificates Make() {
  TestCertificates made;
  Key authorityKey = NewKey();
  Cert authority =
      NewCertificate({"Zandrel test authority", true}, authorityKey.get(), nullptr, nullptr, 1);
  Key serverKey = NewKey();
  Cert server =
      NewCertificate({"127.0.0.1", false}, serverKey.get(), authority.get(), authorityKey.get(), 2);
  Key selfKey = NewKey();
  Cert self = NewCertificate({"127.0.0.1", false}, selfKey.get(), nullptr, nullptr, 3);
  made.authorityPem = PemOf(authority.get());
  made.serverCertPem = PemOf(server.get());
  made.serverKeyPem = PemOf(serverKey.get());
  made.selfSignedCertPem = PemOf(self.get());
  made.selfSignedKeyPem = PemOf(selfKey.get());
  return made;
}

}  // namespace

const TestCertificates& TestCertificates::Get() {
  // A function-local static is initialised once even when several threads come here first, and the
  // reference stays good until the process exits.
  static const TestCertificates certificates = Make();
  return certificates;
}

}  // namespace zandrel::test_support
