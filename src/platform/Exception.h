#pragma once
// The error every routine of ours throws: it carries the Spanish text that the
// step which started the work logs and shows to the user.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& mensaje) : std::runtime_error(mensaje) {}
  std::string Message() const { return what(); }
};

// A value that cannot be converted (out of range, not a number, null).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
