#include "platform/backend/raise_socket.h"

#include <cstdint>
#include <cstdio>

namespace platform {

// FNV-1a: a short, stable name for a key of any length (a socket path holds at most 107 bytes).
std::string RaiseKeyHash(const std::string& key) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
  return hash;
}

}  // namespace platform
