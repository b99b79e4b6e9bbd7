#pragma once
// An encrypted PDF made in the test itself, by MuPDF: AES-256 with a user password, as an
// office program saves a protected invoice.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_pdfs.h"

namespace tessavel::testing {

/// Writes `pages` to `path` as a PDF that opens only with `user_password`. Throws
/// std::runtime_error with MuPDF's reason.
void write_encrypted_pdf(const std::filesystem::path& path, const std::vector<TestPage>& pages,
                         const std::string& user_password, const std::string& owner_password);

}  // namespace tessavel::testing
