// The stars of "*分类*名称" item names that a photo's detector cut off, given back only where the
// name itself or another row of the same table shows them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/category_stars.h"

namespace {

using tessavel::parser::restore_category_stars;
using Names = std::vector<std::string>;

// A case whose read and mended lists are equal checks that the names are left alone.
struct StarCase {
    const char* name;
    Names read;
    Names mended;
    // Allows weaker evidence: a middle dot or lone quote standing for the inner star with no
    // leading star, and a beginning shared by two names. Without it 约翰·史密斯 and 中成药费 beside 中成药饮片
    // must stay as read.
    bool vat_table = false;
};
void PrintTo(const StarCase& c, std::ostream* os) { *os << c.name; }

class CategoryStarsTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(CategoryStarsTest, MendsOnlyFromThePagesOwnEvidence) {
    Names names = GetParam().read;
    // The names are mended in place and passed together, since one row can prove another's
    // category: 办公用品*签字笔, itself without its leading star, lets 办公用品打印纸 become *办公用品*打印纸. The
    // whole list is compared, so the number and order of names must not change.
    restore_category_stars(names, GetParam().vat_table);
    EXPECT_EQ(names, GetParam().mended);
}

// With both 电子 and 电子设备 known, the longer one must win, or 电子设备键盘 would become *电子*设备键盘. Shared
// beginnings work the other way: two names agree as far as 信息技术服务软件开发, but the third shares only
// 信息技术服务, so that shortest one is the category. It needs at least two characters, which 电脑 and 电视机
// do not share, and names that differ after it, which identical rows do not offer. Paired quotes
// and the apostrophe in Tom's are real punctuation and stay.
INSTANTIATE_TEST_SUITE_P(Cases, CategoryStarsTest, ::testing::ValuesIn(std::vector<StarCase>{
    {"WholeNamesStay", {"*办公用品*打印纸", "*办公用品*签字笔"}, {"*办公用品*打印纸", "*办公用品*签字笔"}},
    {"LeadingStarLost", {"办公用品*打印纸", "*办公用品*签字笔"}, {"*办公用品*打印纸", "*办公用品*签字笔"}},
    {"LeadingStarLostOnEveryRow", {"纸制品*复印纸", "计算机外部设备*硒鼓"}, {"*纸制品*复印纸", "*计算机外部设备*硒鼓"}},
    {"InnerStarLostCategoryOnAnotherRow", {"*办公用品打印纸", "*办公用品*签字笔"}, {"*办公用品*打印纸", "*办公用品*签字笔"}},
    {"BothStarsLostCategoryOnAnotherRow", {"办公用品打印纸", "办公用品*签字笔"}, {"*办公用品*打印纸", "*办公用品*签字笔"}},
    {"BothStarsLostNoEvidence", {"纸制品复印纸", "*计算机外部设备*硒鼓"}, {"纸制品复印纸", "*计算机外部设备*硒鼓"}},
    {"LongestKnownCategoryWins", {"*电子*元件", "*电子设备*显示器", "电子设备键盘"},
     {"*电子*元件", "*电子设备*显示器", "*电子设备*键盘"}},
    {"CategoryAloneIsNoName", {"*办公用品*签字笔", "办公用品"}, {"*办公用品*签字笔", "办公用品"}},
    {"ReceiptNamesStay", {"西药费", "检查费"}, {"西药费", "检查费"}},
    {"OneCharacterBeforeTheStarIsNoCategory", {"A*型号", "x*2"}, {"A*型号", "x*2"}},
    {"TrailingStarIsNoCategory", {"办公用品*"}, {"办公用品*"}},
    {"TwoInnerStarsAreNoLostLeadingOne", {"办公用品*打印纸*A4"}, {"办公用品*打印纸*A4"}},
    {"LeadingStarReadAsQuote", {"“纸制品*复印纸", "'计算机外部设备*硒鼓"}, {"*纸制品*复印纸", "*计算机外部设备*硒鼓"}},
    {"InnerStarReadAsApostrophe", {"纸制品'复印纸", "*计算机外部设备’硒鼓"}, {"*纸制品*复印纸", "*计算机外部设备*硒鼓"}},
    {"ApostropheBesideLatinStays", {"*办公用品*Tom's笔"}, {"*办公用品*Tom's笔"}},
    {"QuoteWithoutInnerStarStays", {"“纸制品”复印纸"}, {"“纸制品”复印纸"}},
    {"InnerStarReadAsMiddleDotInAVatTable", {"金属制品·膨胀螺栓", "餐饮服务工作餐"}, {"*金属制品*膨胀螺栓", "餐饮服务工作餐"}, true},
    {"InnerStarReadAsMiddleDotBesideALeadingStar", {"*农产品·新鲜蔬菜"}, {"*农产品*新鲜蔬菜"}},
    {"InnerStarReadAsLoneQuoteInAVatTable", {"信息技术服务“软件开发服务"}, {"*信息技术服务*软件开发服务"}, true},
    {"MiddleDotOutsideAVatTableStays", {"约翰·史密斯"}, {"约翰·史密斯"}},
    {"PairedQuotesInAVatTableStay", {"“纸制品”复印纸"}, {"“纸制品”复印纸"}, true},
    {"BothStarsReadAsOpeningQuotesInAVatTable", {"“纸制品“复印纸"}, {"*纸制品*复印纸"}, true},
    {"LeadingStarReadAsQuoteCategoryOnAnotherRow", {"“住宿服务住宿费", "*住宿服务*住宿费"},
     {"*住宿服务*住宿费", "*住宿服务*住宿费"}},
    // Both stars lost on every row: two names of a VAT table that begin alike share their category.
    {"BothStarsLostTwoNamesShareTheirBeginning", {"办公用品签字笔", "餐饮服务餐费", "办公用品文件夹"},
     {"*办公用品*签字笔", "餐饮服务餐费", "*办公用品*文件夹"}, true},
    {"SharedBeginningTheShortestOfSeveral", {"信息技术服务软件开发服务", "信息技术服务软件开发及运维服务费", "信息技术服务云服务器租赁"},
     {"*信息技术服务*软件开发服务", "*信息技术服务*软件开发及运维服务费", "*信息技术服务*云服务器租赁"}, true},
    {"SharedBeginningBesideALeadingStar", {"*农产品大米", "农产品新鲜蔬菜"}, {"*农产品*大米", "*农产品*新鲜蔬菜"}, true},
    {"IdenticalNamesShareNoCategory", {"建筑服务工程服务", "建筑服务工程服务"}, {"建筑服务工程服务", "建筑服务工程服务"}, true},
    {"OneSharedCharacterIsNoCategory", {"电脑", "电视机"}, {"电脑", "电视机"}, true},
    {"SharedBeginningOutsideAStarredTableStays", {"中成药费", "中成药饮片"}, {"中成药费", "中成药饮片"}},
    {"Empty", {}, {}},
}), ::testing::PrintToStringParamName());

}  // namespace
