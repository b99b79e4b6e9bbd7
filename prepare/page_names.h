#pragma once
// The names of the page files a folder's documents render to, chosen for the whole folder at
// once: the pages of one document never take a name of another document's pages or of one of
// the folder's own images (which are copied into the same work folder), whatever their kinds
// and the letter case of their names. The same folder always gives the same names, so a later
// run finds every page it rendered before.

#include <span>
#include <string>
#include <vector>

#include "prepare/document_kinds.h"

namespace tessavel::prepare {

/// The stem of each document's page files, in the order of `documents`: page n is
/// "<stem>_<n>.jpg". A document keeps its own name's stem ("收据.pdf" gives "收据") unless another
/// document's stem is the same in some letter case ("a.pdf" beside "a.ofd" or "a.PDF") or one
/// of `images` has the name of one of its pages ("a_1.jpg", "A_12.JPG"); then every such document
/// adds its kind ("a_pdf", "a_ofd"), and a number from 2 when that too is taken ("a_pdf2"). Names
/// are compared as a file system that ignores letter case compares them.
std::vector<std::string> page_stems(std::span<const Document> documents, std::span<const std::string> images);

}  // namespace tessavel::prepare
