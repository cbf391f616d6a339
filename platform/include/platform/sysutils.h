// Exceptions and small system utilities of the framework.
//
// Contract: Exception carries a plain message text; every failure the
// framework reports is an Exception or a class derived from it. FileExists
// tells whether a regular file exists at a path; it never throws.
#pragma once

#include <exception>
#include <string>

namespace platform {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Refused assignment between persistent objects ("Cannot assign a %s to a %s").
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Integer or floating-point division by zero.
class EZeroDivide : public Exception {
 public:
  using Exception::Exception;
};

// A picture that cannot be read.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// A stream that cannot be read or written as asked.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

bool FileExists(const std::string& path);

// The directory part of a path, up to and including its last separator ('/';
// on Windows also '\\' and a drive's ':'); empty when the path has none.
std::string ExtractFilePath(const std::string& path);

}  // namespace platform
