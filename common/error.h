#pragma once
// Errors raised by the modules. what() is the message text that callers show or keep as a
// reason; detail() may hold extra technical context (a file name, a library's own message).
// The subclass says what failed: callers catch the one they handle.

#include <stdexcept>
#include <string>

namespace tessavel {

class Error : public std::runtime_error {
public:
    const std::string& detail() const noexcept { return detail_; }

protected:
    Error(const std::string& message, std::string detail)
        : std::runtime_error(message), detail_(std::move(detail)) {}

private:
    std::string detail_;
};

class IoError : public Error {
public:
    explicit IoError(const std::string& message, std::string detail = {})
        : Error(message, std::move(detail)) {}
};

class DocumentError : public Error {
public:
    explicit DocumentError(const std::string& message, std::string detail = {})
        : Error(message, std::move(detail)) {}
};

class OcrError : public Error {
public:
    explicit OcrError(const std::string& message, std::string detail = {})
        : Error(message, std::move(detail)) {}
};

class ExcelError : public Error {
public:
    explicit ExcelError(const std::string& message, std::string detail = {})
        : Error(message, std::move(detail)) {}
};

}  // namespace tessavel
