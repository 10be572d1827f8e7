#pragma once

#include <filesystem>

namespace kova::tls {

struct CertificateFiles {
  std::filesystem::path authority;  // ca.pem: the one file a local client trusts
  std::filesystem::path chain;      // server certificate followed by the authority
  std::filesystem::path private_key;
};

// Makes sure the data folder holds a certificate authority and a server
// certificate for localhost, 127.0.0.1 and ::1 signed by it. The authority is
// made once and kept; the server certificate is renewed when it nears its end.
// Private keys are written readable by the owner only.
CertificateFiles ensure_certificates(const std::filesystem::path& data_dir);

}  // namespace kova::tls
