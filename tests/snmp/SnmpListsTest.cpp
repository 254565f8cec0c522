// Variable lists and option lists: the queries every other layer relies on.
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAVarList.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Option tables end with an entry whose label is null, and the lists stop reading there.
const CvOptionDesc kOnOff[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
// One label here is "(NULL)", the same text the lists treat as no value. It shows that a label
// never turns that text into an index.
const CvOptionDesc kLabelNull[] = {{7, "(NULL)"}, {8, "Eight"}, {0, nullptr}};
// Text-valued options: the value is compared as text rather than parsed as a number, and "auto"
// still matches "Auto" in the test below.
const CvTextOptionDesc kRates[] = {{"1", "1 Mbps"}, {"Auto", "Automatic"}, {nullptr, nullptr}};
// Prefix options: only the start of a text is translated, and whatever follows the prefix is kept.
const CvTextOptionDesc kPrefixes[] = {{"ab", "Alpha-"}, {"x", "Ex-"}, {nullptr, nullptr}};

struct FakeBox
{
    QStringList items;
    int current = -2;
    void clear() { items.clear(); }
    void addItem(const QString& text) { items << text; }
    void setCurrentIndex(int i) { current = i; }
};

TEST(CvOptionList, IndexOfValueOnNumbers)
{
    const CvOptionList onOff(kOnOff);
    const CvOptionList labelNull(kLabelNull);
    struct Case
    {
        const CvOptionList* list;
        const char* text;
        int index;
    } cases[] = {
        {&onOff, "0", 0},       {&onOff, "1", 1},           {&onOff, " 1 ", 1}, {&onOff, "+1", 1},
        {&onOff, "2", -1},      {&onOff, "abc", -1},        {&onOff, "", -1},   {&onOff, "1x", -1},
        {&onOff, "(NULL)", -1}, {&labelNull, "(NULL)", -1}, // a label "(NULL)" is no value
        {&labelNull, "7", 0},
    };
    // IndexOfValue parses the text as a number, accepting surrounding spaces and a leading plus
    // but not trailing letters. It then searches the values. "(NULL)" gives -1 even in kLabelNull,
    // where a label spells it.
    for (const Case& c : cases)
        EXPECT_EQ(c.list->IndexOfValue(QString::fromUtf8(c.text)), c.index) << c.text;
}

TEST(CvOptionList, TranslationsPerKind)
{
    const CvOptionList onOff(kOnOff);
    // The trailing 1 turns off the case-insensitive label match that onOff shows: "enable" stays
    // "enable" here but becomes "1" in onOff.
    const CvOptionList exact(kOnOff, CvOptionList::IntegerValues, 1);
    const CvOptionList rates(kRates, CvOptionList::TextValues);
    const CvOptionList prefixes(kPrefixes, CvOptionList::TextPrefixes);
    struct Case
    {
        const CvOptionList* list;
        bool toLabel;
        const char* in;
        const char* out;
    } cases[] = {
        {&onOff, true, "1", "Enable"},
        {&onOff, true, "5", "5"}, // unknown value passes unchanged
        {&onOff, true, "(NULL)", "(NULL)"},
        {&onOff, false, "Enable", "1"},
        {&onOff, false, "enable", "1"}, // case ignored
        {&exact, false, "enable", "enable"},
        {&onOff, false, "Maybe", "Maybe"},
        {&rates, true, "auto", "Automatic"},
        {&rates, false, "1 Mbps", "1"},
        {&prefixes, true, "ab12", "Alpha-12"},
        {&prefixes, false, "Ex-99", "x99"},
        {&prefixes, true, "zz", "zz"},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        // Unknown input passes through unchanged in both directions. For prefix lists only the
        // matched prefix is replaced: "ab12" becomes "Alpha-" plus "12", and "Ex-99" becomes "x"
        // plus "99".
        EXPECT_EQ(c.toLabel ? c.list->ValueToLabel(in) : c.list->LabelToValue(in),
                  QString::fromUtf8(c.out))
            << c.in;
    }
}

TEST(CvOptionList, FillAndSelectByLabelOrValue)
{
    const CvOptionList onOff(kOnOff);
    FakeBox box;
    // The stale entry checks that FillItems clears the box before adding one item per label, in
    // table order.
    box.items << "stale";
    onOff.FillItems(box);
    EXPECT_EQ(box.items, QStringList({"Disable", "Enable"}));
    onOff.SelectItem(box, QStringLiteral("Enable"));
    EXPECT_EQ(box.current, 1);
    // SelectItem accepts a value as well as a label; "1" selects the same index as "Enable".
    onOff.SelectItem(box, QStringLiteral("1"));
    EXPECT_EQ(box.current, 1);
    // Text that is neither a label nor a value selects nothing, which sets the index to -1 rather
    // than leaving the earlier one.
    onOff.SelectItem(box, QStringLiteral("nothing"));
    EXPECT_EQ(box.current, -1);
}

TEST(CvOptionList, AppendTableKeepsOrder)
{
    CvOptionList list(kOnOff);
    // The appended entries follow the existing two, so kLabelNull's "(NULL)" lands at index 2 and
    // its value 8 at index 3. The sentinels of both tables are not counted.
    list.AppendTable(kLabelNull);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Label(2), QStringLiteral("(NULL)"));
    EXPECT_EQ(list.IndexOfValue(QStringLiteral("8")), 3);
}

// Access flags against the queries, for a table list with one key.
TEST(DeRAVAVarList, QueriesPerAccessFlags)
{
    // One entry per access-flag combination. The trailing comments name what each is meant to
    // exercise, and the expected rows below give the query results for each.
    static const SnmpVarDesc table[] = {
        {"", "key", 2, 0x01}, // index column without object
        {"1.3.6.1.9.1", "ro", 2, 0x02},
        {"1.3.6.1.9.2", "rw", 2, 0x06},
        {"1.3.6.1.9.3", "wo", 2, 0x04},
        {"1.3.6.1.9.4", "shown", 2, 0x08},
        {"1.3.6.1.9.5", "lead", 2, 0x12},
        {"1.3.6.1.9.6", "off", 2, 0x26},
        {"1.3.6.1.9.7", "impl", 76, 0x42},
        {nullptr},
    };
    // With list kind 2 and one key, entry 0 is the index column. Count is 8 because the null
    // sentinel is not an item.
    DeRAVAVarList list(table, 2, 1);
    ASSERT_EQ(list.Count(), 8);
    struct Row
    {
        bool readable, settable, value, leading, implied;
    } expected[] = {
        {false, true, true, false, false},  // key: settable as index column
        {true, false, true, false, false},  // read-only
        {true, true, true, false, false},   // read-write
        {false, true, false, true, false},  // write-only: leading, not value column
        {false, false, true, false, false}, // shown, not fetched
        {true, false, false, true, false},  // leading beats readable for columns
        {false, false, false, true, false}, // switched off
        {true, false, true, false, true},   // implied
    };
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.IsReadable(i), expected[i].readable) << i;
        EXPECT_EQ(list.IsSettable(i), expected[i].settable) << i;
        EXPECT_EQ(list.IsValueColumn(i), expected[i].value) << i;
        EXPECT_EQ(list.IsLeadingColumn(i), expected[i].leading) << i;
        EXPECT_EQ(list.IsImplied(i), expected[i].implied) << i;
    }
    // Value columns are key, ro, rw, shown and impl (5). Leading columns are wo, lead and off (3),
    // matching the rows above.
    EXPECT_EQ(list.ValueColumnCount(), 5);
    EXPECT_EQ(list.LeadingColumnCount(), 3);

    // Outside a table the key count gives no settable column.
    DeRAVAVarList scalars(table, 0, 1);
    EXPECT_FALSE(scalars.IsSettable(0));
}

TEST(DeRAVAVarList, AssignCopiesDeeplyAndSharesOptions)
{
    // static so that the Options pointer stored in the descriptor table outlives every list built
    // from it.
    static CvOptionList onOff(kOnOff);
    static const SnmpVarDesc table[] = {
        {"1.3.6.1.2.1.1.5", "name", 76, 0x06, nullptr, nullptr, nullptr, nullptr, "start"},
        {"1.3.6.1.4.1.1", "switch", 2, 0x06, &onOff},
        {nullptr},
    };
    // The second argument becomes ListKind (1 here, as target shows after Assign). The ninth
    // descriptor field gives an item its starting Value.
    DeRAVAVarList source(table, 1, 0);
    source.Caption = QStringLiteral("caption");
    source.InstanceSuffix = QStringLiteral("3");
    EXPECT_EQ(source.Item(0).Value, QStringLiteral("start"));
    EXPECT_TRUE(source.Item(1).Value.isEmpty());
    // An item without a starting value has an empty Value, but its LastOid is already a non-null
    // string.
    EXPECT_FALSE(source.Item(1).LastOid.isNull());

    DeRAVAVarList target;
    target.InstanceSuffix = QStringLiteral("own");
    // Assign copies kind, caption and items but keeps the target's own InstanceSuffix. Option
    // lists are shared by pointer, not duplicated.
    target.Assign(source);
    EXPECT_EQ(target.InstanceSuffix, QStringLiteral("own"));
    EXPECT_EQ(target.ListKind, 1);
    EXPECT_EQ(target.Caption, QStringLiteral("caption"));
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Item(1).Options, &onOff);

    // Changing the target's item must leave the source's item as it was, so Assign copies the
    // items themselves.
    target.Item(0).Value = QStringLiteral("changed");
    target.Item(0).Access = 0x20;
    EXPECT_EQ(source.Item(0).Value, QStringLiteral("start"));
    EXPECT_EQ(source.Item(0).Access, 0x06u);

    // The copy constructor leaves InstanceSuffix empty. So BaseOid(0) is the bare OID for the
    // copy, while the source appends ".3" to give "1.3.6.1.2.1.1.5.3".
    const DeRAVAVarList copy(source);
    EXPECT_TRUE(copy.InstanceSuffix.isEmpty());
    EXPECT_EQ(source.BaseOid(0), QStringLiteral("1.3.6.1.2.1.1.5.3"));
    EXPECT_EQ(copy.BaseOid(0), QStringLiteral("1.3.6.1.2.1.1.5"));
}

// Option lists handed to a list stay alive while any copy of that list uses them.
TEST(DeRAVAVarList, AdoptedOptionListsOutliveTheSourceList)
{
    static const SnmpVarDesc table[] = {{"1.3.6.1.4.1.1", "switch", 2, 0x06}, {nullptr}};
    DeRAVAVarList target;
    {
        DeRAVAVarList source(table, 0, 0);
        auto options = std::make_unique<CvOptionList>(kOnOff);
        source.Item(0).Options = options.get();
        // AdoptOptionList takes ownership after the item already points into the list. The Assign
        // and the copy made afterwards must keep that list usable once source goes out of scope.
        source.AdoptOptionList(std::move(options));
        target.Assign(source);
        const DeRAVAVarList copy(source);
        EXPECT_EQ(copy.Item(0).Options->ValueToLabel(QStringLiteral("0")),
                  QStringLiteral("Disable"));
    }
    ASSERT_NE(target.Item(0).Options, nullptr);
    // Many allocations of the same size reuse freed memory, so a freed list would show.
    std::vector<std::unique_ptr<CvOptionList>> churn;
    // 64 fresh lists of the same kind tend to occupy memory freed earlier, so a dangling pointer
    // would now read kLabelNull's labels.
    for (int i = 0; i < 64; ++i)
        churn.push_back(std::make_unique<CvOptionList>(kLabelNull));
    // Reading through target after source is gone must still give kOnOff's label and its two
    // entries.
    EXPECT_EQ(target.Item(0).Options->ValueToLabel(QStringLiteral("1")), QStringLiteral("Enable"));
    EXPECT_EQ(target.Item(0).Options->Count(), 2);
}

// An option list handed to a list lives as long as that list, also across an Assign that
// replaces its items: a control filled from it may still use it.
TEST(DeRAVAVarList, AssignKeepsTheTargetsAdoptedOptionLists)
{
    static const SnmpVarDesc table[] = {{"1.3.6.1.4.1.1", "switch", 2, 0x06}, {nullptr}};
    DeRAVAVarList target(table, 0, 0);
    auto options = std::make_unique<CvOptionList>(kOnOff);
    const CvOptionList* held = options.get();
    // The target adopts a list for its own item, and held keeps a raw pointer to it.
    target.Item(0).Options = options.get();
    target.AdoptOptionList(std::move(options));
    {
        const DeRAVAVarList source(table, 0, 0);
        // The source's item has no Options, so Assign sets the target's pointer to null. The test
        // expects the adopted list to stay owned by target anyway.
        target.Assign(source);
    }
    EXPECT_EQ(target.Item(0).Options, nullptr);
    // Many allocations of the same size reuse freed memory, so a freed list would show.
    std::vector<std::unique_ptr<CvOptionList>> churn;
    for (int i = 0; i < 64; ++i)
        churn.push_back(std::make_unique<CvOptionList>(kLabelNull));
    // held must still read as kOnOff after the churn, which shows Assign did not free the target's
    // adopted list.
    EXPECT_EQ(held->ValueToLabel(QStringLiteral("1")), QStringLiteral("Enable"));
    EXPECT_EQ(held->Count(), 2);
}

} // namespace
