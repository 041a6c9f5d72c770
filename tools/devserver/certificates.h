// The local data server's TLS identity: a self-signed CA and a server certificate for 127.0.0.1 and
// localhost, made once in the data directory and reused on later starts.
#pragma once

#include <string>

namespace sorvane::devserver {

struct Certificates {
  std::string ca_file;    // PEM; the file the game is told to trust
  std::string cert_file;  // PEM; the server certificate
  std::string key_file;   // PEM; the server's private key (owner-only)
};

// Loads the set in dir, or makes a new one when a part is missing, does not fit the rest or expires
// within a day. The CA's private key is never written: the CA can sign nothing after this call.
bool loadOrMakeCertificates(const std::string& dir, Certificates& out, std::string& error);

}  // namespace sorvane::devserver
