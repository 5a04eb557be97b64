// Certificates made at test time: a certificate authority the tests trust through the layer's
// trust-store seam, a server certificate it signed, and a self-signed one that nothing trusts.
#pragma once

#include <string>

namespace zandrel::test_support {

// PEM texts. The server certificates name 127.0.0.1, localhost and music.example; they are valid
// from an hour ago for two days. Made once per process, on first use.
struct TestCertificates {
  std::string authorityPem;   // the CA certificate a test adds to the trust store
  std::string serverCertPem;  // signed by the CA
  std::string serverKeyPem;
  std::string selfSignedCertPem;  // signs itself; no trust store holds it
  std::string selfSignedKeyPem;

  static const TestCertificates& Get();
};

}  // namespace zandrel::test_support
