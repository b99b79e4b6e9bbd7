// The invoice XML an OFD carries: found in its attachments or custom tags, read inside the
// package only, and handed on by the preparation beside the document's pages.

#include "prepare/ofd/ofd_invoice.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"
#include "common/utf8_path.h"
#include "prepare/prepare.h"
#include "tests/support/invoice_xmls.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_ofds.h"
#include "tests/support/test_pdfs.h"

namespace {

namespace fs = std::filesystem;
using namespace tessavel;
namespace tt = tessavel::testing;
using tt::CarriedList;
using tt::OfdParts;
using tt::with_carried_file;

// The invoice fixtures are expected to carry this number. The notes document in _cases holds the
// same digits under another root, so a mere search for digits would give a false find.
const std::string NUMBER = "24312000000012345678";

struct CarriedCase {
    const char* name;
    OfdParts parts;
    std::string number;  ///< "" when the file carries no invoice
};

// Adds one attachment to a valid OFD. location is what the attachment list says, stored_at is
// where the bytes lie in the archive. Keeping them apart lets a case list one place and store at
// another; an empty stored_at is used for a listed file that isn't there.
OfdParts _attached(const std::string& location, const std::string& stored_at, const std::string& bytes) {
    return with_carried_file(tt::valid_ofd_parts(), CarriedList::attachments, location, stored_at, bytes);
}

// A bare name is found under Doc_0/Attachs and under Doc_0; a leading slash starts at the package
// root. In the two outside cases the bytes lie at the root as invoice.xml, as bait: simply
// dropping the .. steps or the drive would find them. The document type case cuts the fixture at
// <EInvoice> so that the DOCTYPE can stand before the root. The oversized one adds spaces after
// the root, which is still well-formed XML, so its size alone decides.
std::vector<CarriedCase> _cases() {
    const std::string digital = tt::digital_invoice_xml();
    const std::string older = tt::older_invoice_xml();
    const std::string notes = "<?xml version=\"1.0\"?><notes>24312000000012345678</notes>";
    return {
        {"DigitalXmlAsAnAttachment", _attached("invoice.xml", "Doc_0/Attachs/invoice.xml", digital), NUMBER},
        {"AttachmentNamedFromTheRoot", _attached("/Doc_0/Attachs/invoice.xml", "Doc_0/Attachs/invoice.xml", digital),
         NUMBER},
        {"AttachmentBesideTheDocument", _attached("invoice.xml", "Doc_0/invoice.xml", digital), NUMBER},
        {"OlderXmlAsACustomTag",
         with_carried_file(tt::valid_ofd_parts(), CarriedList::custom_tags, "eInvoice.xml",
                           "Doc_0/Tags/eInvoice.xml", older),
         NUMBER},
        {"AnAttachmentOfAnotherKindIsPassedOver",
         with_carried_file(_attached("notes.xml", "Doc_0/Attachs/notes.xml", notes), CarriedList::custom_tags,
                           "eInvoice.xml", "Doc_0/Tags/eInvoice.xml", older),
         NUMBER},
        {"NothingListed", tt::valid_ofd_parts(), ""},
        {"TheListedFileIsMissing", _attached("invoice.xml", "", digital), ""},
        {"APathOutsideThePackageIsNeverRead", _attached("../../../invoice.xml", "invoice.xml", digital), ""},
        {"ADriveIsNoPartOfThePackage", _attached("C:/invoice.xml", "invoice.xml", digital), ""},
        {"AnotherKindOfXmlOnly", _attached("notes.xml", "Doc_0/Attachs/notes.xml", notes), ""},
        {"AnInvoiceWithoutItsNumber",
         _attached("invoice.xml", "Doc_0/Attachs/invoice.xml", tt::digital_invoice_xml({.number = ""})), ""},
        {"ADocumentTypeIsRefused",
         _attached("invoice.xml", "Doc_0/Attachs/invoice.xml",
                   "<?xml version=\"1.0\"?><!DOCTYPE EInvoice [<!ENTITY n \"1\">]>" + digital.substr(digital.find("<EInvoice>"))),
         ""},
        {"LargerThanAnyInvoice",
         _attached("invoice.xml", "Doc_0/Attachs/invoice.xml", digital + std::string(prepare::MAX_INVOICE_XML_BYTES, ' ')),
         ""},
    };
}

class CarriedInvoice : public ::testing::TestWithParam<CarriedCase> {};

// A listed file that is missing, outside the package or unusable gives no invoice instead of an
// exception: nothing here catches, so a throw would fail the case.
TEST_P(CarriedInvoice, IsFoundInsideThePackageOnly) {
    const tt::TempFolder folder;
    const fs::path file = folder.path() / path_from_utf8("发票.ofd");
    tt::write_ofd(file, GetParam().parts);
    const auto invoice = prepare::carried_invoice(file);
    if (GetParam().number.empty()) {
        // The streamed message is evaluated just when the check fails, which is when there is an
        // invoice to read the number from.
        EXPECT_FALSE(invoice.has_value()) << invoice->number;
        return;
    }
    ASSERT_TRUE(invoice.has_value());
    EXPECT_EQ(invoice->number, GetParam().number);
    // Both forms of the fixture are expected to give the same seller, total and line count, so one
    // set of checks serves attachments and custom tags.
    EXPECT_EQ(invoice->seller, "上海某某文化用品有限公司");
    EXPECT_EQ(invoice->total, "1130.00");
    EXPECT_EQ(invoice->lines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Ofds, CarriedInvoice, ::testing::ValuesIn(_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that can't be opened as a package is told apart from a package that carries no invoice:
// this one throws. The plain TEST can share the fixture's name because the parameterised suite is
// registered as Ofds/CarriedInvoice.
TEST(CarriedInvoice, AFileThatIsNoOfdThrows) {
    const tt::TempFolder folder;
    tt::write_bytes(folder.path() / "a.ofd", "not a zip");
    EXPECT_THROW(prepare::carried_invoice(folder.path() / "a.ofd"), DocumentError);
}

// The preparation names each converted document's pages and keeps the invoice it carries.
TEST(PreparedDocuments, NameTheirPagesAndTheInvoiceTheyCarry) {
    // A file with an invoice and one without go through a single run, so an invoice kept with the
    // wrong document would show.
    const tt::TempFolder folder;
    tt::write_ofd(folder.path() / path_from_utf8("带XML.ofd"),
                       _attached("invoice.xml", "Doc_0/Attachs/invoice.xml", tt::digital_invoice_xml()));
    tt::write_ofd(folder.path() / path_from_utf8("无XML.ofd"), tt::ofd_pages(2, 210, 140));
    const prepare::PrepareResult prep = prepare::prepare(folder.path());
    ASSERT_TRUE(prep.failed.empty()) << prep.failed[0].reason;
    ASSERT_EQ(prep.documents.size(), 2u);
    // In the scan's code-point order: 带 before 无.
    const prepare::PreparedDocument& with = prep.documents[0];
    const prepare::PreparedDocument& without = prep.documents[1];
    EXPECT_EQ(without.name, "无XML.ofd");
    // Page images take the document's stem, an underscore and the page number counted from 1. The
    // names are relative to work_dir, which the loop below relies on.
    EXPECT_EQ(without.pages, (std::vector<std::string>{"无XML_1.jpg", "无XML_2.jpg"}));
    EXPECT_FALSE(without.invoice.has_value());
    EXPECT_EQ(with.name, "带XML.ofd");
    EXPECT_EQ(with.pages, (std::vector<std::string>{"带XML_1.jpg"}));
    ASSERT_TRUE(with.invoice.has_value());
    EXPECT_EQ(with.invoice->number, NUMBER);
    // The pages are there, drawn as ever.
    for (const auto* document : {&without, &with}) {
        for (const std::string& page : document->pages) EXPECT_TRUE(fs::exists(prep.work_dir / path_from_utf8(page))) << page;
    }
}

}  // namespace
