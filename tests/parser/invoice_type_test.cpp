// The invoice type from the form's title.

#include "parser/invoice_types.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "parser/finders.h"
#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

struct TypeCase {
    // Becomes the end of the test's name, so it must be unique within its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<L> lines;
    // A view that does not own its text, so it has to point at something that outlives the case,
    // such as a constant.
    std::string_view type;
};
// PrintToStringParamName goes through this function. It has to stay in the namespace of TypeCase
// to be found; without it the name would come from a dump of the struct's bytes, which is no valid
// test name.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class InvoiceTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(InvoiceTypeTest, TheTitleNamesTheType) {
    EXPECT_EQ(_find_invoice_type(page(GetParam().lines)), GetParam().type);
}

// Below the title, a page's body down to y 1000.
std::vector<L> titled(std::vector<L> top) {
    top.push_back({"项目名称", 200, 400});
    // This line gives the page its depth: against y 1000 a title at 60 or 89 is in the top part,
    // while the remark at 700 is not and leaves OTHER_TYPE.
    top.push_back({"开票人：", 150, 1000});
    return top;
}

// A province in front or （卷票） behind leaves the type as it is. Only Toll needs two lines of its
// own: the same electronic ordinary title gives VAT_E_ORDINARY when 通行费 is not on the page.
INSTANTIATE_TEST_SUITE_P(Titles, InvoiceTypeTest, ::testing::ValuesIn(std::vector<TypeCase>{
    {"DigitalOrdinary", titled({{"电子发票（普通发票）", 800, 60}}), DIGITAL_ORDINARY},
    {"DigitalSpecial", titled({{"电子发票（增值税专用发票）", 800, 60}}), DIGITAL_SPECIAL},
    {"VatSpecialWithProvince", titled({{"上海增值税专用发票", 800, 60}}), VAT_SPECIAL},
    {"VatOrdinary", titled({{"增值税普通发票", 900, 60}}), VAT_ORDINARY},
    {"VatOrdinaryRoll", titled({{"增值税普通发票（卷票）", 900, 60}}), VAT_ORDINARY},
    {"VatElectronicOrdinary", titled({{"北京增值税电子普通发票", 800, 60}}), VAT_E_ORDINARY},
    {"VatElectronicSpecial", titled({{"增值税电子专用发票", 800, 60}}), VAT_E_SPECIAL},
    {"Toll", titled({{"通行费", 200, 40}, {"浙江增值税电子普通发票", 800, 60}}), TOLL},
    {"NonTaxReceipt", titled({{"非税收入统一票据（电子）", 800, 60}}), NON_TAX_RECEIPT},
    {"NonTaxPaymentForm", titled({{"非税收入一般缴款书", 800, 60}}), NON_TAX_RECEIPT},
    {"MedicalOutpatient", titled({{"医疗门诊收费票据（电子）", 800, 60}}), MEDICAL_RECEIPT},
    {"MedicalInpatient", titled({{"浙江省医疗住院收费票据", 800, 60}}), MEDICAL_RECEIPT},
    {"NoTitle", titled({{"收据", 800, 60}}), OTHER_TYPE},
    {"ListPage", titled({{"销货清单", 800, 60}}), OTHER_TYPE},
}), ::testing::PrintToStringParamName());

// What the recogniser makes of a title, and where on the page a title counts.
INSTANTIATE_TEST_SUITE_P(Readings, InvoiceTypeTest, ::testing::ValuesIn(std::vector<TypeCase>{
    {"SplitOverTwoBoxesOfOneRow", titled({{"）电子发票", 680, 89}, {"（普通发票）", 900, 89}}), DIGITAL_ORDINARY},
    {"SealTextBeforeTheTitleOnItsRow",
     titled({{"国家税务总局", 480, 88}, {"）电子发票", 682, 89}, {"（普通发票）", 901, 89}}), DIGITAL_ORDINARY},
    {"HalfWidthParentheses", titled({{"电子发票(增值税专用发票)", 800, 60}}), DIGITAL_SPECIAL},
    {"OneCharacterMisread", titled({{"增值税专用发栗", 800, 60}}), VAT_SPECIAL},
    {"CharacterDoubledAtTheSplit", titled({{"）电子发票", 680, 89}, {"票（普通发票）", 900, 89}}), DIGITAL_ORDINARY},
    {"SpecialAndOrdinaryAlikeIsOrdinary", titled({{"增值税电子专通发票", 800, 60}}), VAT_E_ORDINARY},
    {"TopmostTitleCounts", titled({{"增值税普通发票", 800, 60}, {"增值税专用发票", 800, 120}}), VAT_ORDINARY},
    {"SealAboveTheTitle", titled({{"全国统一发票监制", 480, 40}, {"电子发票（普通发票）", 800, 89}}), DIGITAL_ORDINARY},
    {"RemarkBelowTheTopIsNoTitle", titled({{"发票", 800, 60}, {"红字增值税专用发票信息表", 600, 700}}), OTHER_TYPE},
    {"TitleOnTheRowBelowTheFirst", titled({{"No 12345678", 1500, 40}, {"增值税专用发票", 800, 80}}), VAT_SPECIAL},
    {"TollMarkOnlyWithElectronicOrdinary", titled({{"通行费", 200, 40}, {"增值税专用发票", 800, 60}}), VAT_SPECIAL},
}), ::testing::PrintToStringParamName());

// An empty list has no first line and no page depth to measure, so the finder must not count on
// either.
TEST(InvoiceType, NoLineIsOther) { EXPECT_EQ(_find_invoice_type({}), OTHER_TYPE); }

TEST(SpecialInvoice, OnlyTheSpecialKindsAreDeductible) {
    for (std::string_view type : {VAT_SPECIAL, VAT_E_SPECIAL, DIGITAL_SPECIAL}) EXPECT_TRUE(is_special_invoice(type)) << type;
    // The default view stands for a type that was not set, and it is not special either. A toll
    // invoice carries an electronic ordinary title and is refused like one.
    for (std::string_view type : {VAT_ORDINARY, VAT_E_ORDINARY, DIGITAL_ORDINARY, TOLL, NON_TAX_RECEIPT, MEDICAL_RECEIPT,
                                  OTHER_TYPE, std::string_view()}) {
        EXPECT_FALSE(is_special_invoice(type)) << type;
    }
}

}  // namespace
