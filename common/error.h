#pragma once
// Errors raised by the modules. what() is the message text that callers show or keep as a
// reason; detail() may hold extra technical context (a file name, a library's own message).

#include <stdexcept>
#include <string>

namespace tessavel {

enum class ErrorKind { io, pdf, ocr, excel };

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message, std::string detail = {})
        : std::runtime_error(message), kind_(kind), detail_(std::move(detail)) {}

    ErrorKind kind() const noexcept { return kind_; }
    const std::string& detail() const noexcept { return detail_; }

private:
    ErrorKind kind_;
    std::string detail_;
};

class IoError : public Error {
public:
    explicit IoError(const std::string& message, std::string detail = {})
        : Error(ErrorKind::io, message, std::move(detail)) {}
};

class DocumentError : public Error {
public:
    explicit DocumentError(const std::string& message, std::string detail = {})
        : Error(ErrorKind::pdf, message, std::move(detail)) {}
};

class OcrError : public Error {
public:
    explicit OcrError(const std::string& message, std::string detail = {})
        : Error(ErrorKind::ocr, message, std::move(detail)) {}
};

class ExcelError : public Error {
public:
    explicit ExcelError(const std::string& message, std::string detail = {})
        : Error(ErrorKind::excel, message, std::move(detail)) {}
};

}  // namespace tessavel
