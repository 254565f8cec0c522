// How bound controls show and give back variable values, without a device: the Value
// texts are set and read directly.
#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "binding/RadioGroup.h"
#include "common/RecordingSeam.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/SnmpVarDesc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each option table ends with an entry whose text is null; every entry pairs a raw number with the
// label a control shows, 1 and 2 for IP From, 0 and 1 for the on/off list.
const CvOptionDesc kIpFrom[] = {{1, "Static (Manual)"}, {2, "Dynamic (DHCP)"}, {0, nullptr}};
const CvOptionDesc kOnOff[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
// Text options pair a value prefix with a label; in TextPrefixes mode the prefix test expects
// "1.3.6.1.4.1.32473.11" to show as "enterprises" plus the remainder "32473.11".
const CvTextOptionDesc kMibPrefixes[] = {
    {"1.3.6.1.2.1", "mib-2"}, {"1.3.6.1.4.1", "enterprises"}, {nullptr, nullptr}};
// These lists are globals because kVars keeps pointers to them, so they must outlive every page
// built from it.
CvOptionList IpFromOptions(kIpFrom);
CvOptionList OnOffOptions(kOnOff);
CvOptionList MibOptions(kMibPrefixes, CvOptionList::TextPrefixes);

// Each enumerator is used as the index of its row in kVars, so the two must stay in the same
// order.
enum Var
{
    IpFrom,
    Dhcp,
    Address,
    Name,
    Bits,
    Channel,
    Off,
    ReadOnly,
    Object,
    Flag
};
// Rows give OID, name, syntax, access and optionally an option list; the table ends with a row
// whose OID is null. Off and ReadOnly differ from the rows around them in access, which the
// switched-off test depends on.
const SnmpVarDesc kVars[] = {
    {"1.3.6.1.4.1.32473.11.37.4.1.2.1", "IP From", 2, 0x06, &IpFromOptions},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.1", "DHCP", 2, 0x06, &OnOffOptions},
    {"1.3.6.1.4.1.32473.11.37.4.1.2.2", "Address", 64, 0x06},
    {"1.3.6.1.2.1.1.5", "Name", 76, 0x06},
    {"1.3.6.1.4.1.32473.11.37.4.9.1", "Bits", 4, 0x06},
    {"1.3.6.1.4.1.32473.11.37.4.1.1.1.3", "Channel", 2, 0x06},
    {"1.3.6.1.4.1.32473.11.37.4.2.6.1", "Off", 2, 0x20},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.1", "Firmware", 76, 0x02},
    {"1.3.6.1.2.1.1.2", "Object", 6, 0x06},
    {"1.3.6.1.4.1.32473.11.37.4.9.2", "Flag", 1, 0x06},
    {nullptr},
};

// One form and one request per test: controls made with new and the form as parent are deleted by
// the form, so the tests never free them except where deletion itself is tested.
struct Page
{
    // Declared before req so it exists when req is built with its address, and is destroyed after
    // req.
    QWidget form;
    DeRAVARequest2Edits req{&form};
    // Copies kVars into the request's own list, so values written through value() change only this
    // page.
    Page() { req.Request.VarList.Assign(DeRAVAVarList(kVars, 0, 0)); }
    // Returns a reference into the variable list, which lets a test set what ShowValues displays
    // and inspect what ReadControls wrote, with no device.
    QString& value(int i) { return req.Request.VarList.Item(i).Value; }
};

// Runs the action and returns the code of a DeRAVAException it throws, or 0 if it returns
// normally; any other exception passes through, and an exception carrying code 0 cannot be told
// apart from success.
int codeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DeRAVAException& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST(BindingRules, ComboBoxShowsByLabelOrValueAndGivesTheLabel)
{
    Page page;
    auto* combo = new QComboBox(&page.form);
    // Made editable first to show that binding to an option list turns editing off.
    combo->setEditable(true);
    page.req.BindOptionControl(IpFrom, combo);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Dynamic (DHCP)");

    // The value is matched as a raw number, as the exact label or as the label in other case;
    // resetting to index 0 before each show proves the show moved the selection.
    for (const char* shown : {"2", "Dynamic (DHCP)", "dynamic (dhcp)"}) {
        page.value(IpFrom) = shown;
        combo->setCurrentIndex(0);
        page.req.ShowValues(IpFrom);
        EXPECT_EQ(combo->currentIndex(), 1) << shown;
    }
    page.value(IpFrom) = "7"; // a number without option: nothing selected
    page.req.ShowValues(IpFrom);
    EXPECT_EQ(combo->currentIndex(), -1);

    // Reading back stores the label, not the number.
    combo->setCurrentIndex(1);
    page.req.ReadControls(IpFrom);
    EXPECT_EQ(page.value(IpFrom), "Dynamic (DHCP)"); // sent as 2 by the request
}

TEST(BindingRules, CheckBoxWithOptions)
{
    Page page;
    auto* box = new QCheckBox(&page.form);
    page.req.BindControl(Dhcp, box);
    // A check box on an option variable: raw values and labels in any case map to the two options,
    // and "(NULL)" clears the box. Each case starts from the opposite state so the show has to set
    // it.
    const struct
    {
        const char* value;
        bool checked;
    } cases[] = {{"Enable", true},   {"1", true},  {"enable", true},
                 {"Disable", false}, {"0", false}, {"(NULL)", false}};
    for (const auto& c : cases) {
        box->setChecked(!c.checked);
        page.value(Dhcp) = c.value;
        page.req.ShowValues(-1);
        EXPECT_EQ(box->isChecked(), c.checked) << c.value;
    }
    // Reading gives back the option labels, Enable for checked and Disable for unchecked.
    box->setChecked(true);
    page.req.ReadControls(Dhcp);
    EXPECT_EQ(page.value(Dhcp), "Enable");
    box->setChecked(false);
    page.req.ReadControls(Dhcp);
    EXPECT_EQ(page.value(Dhcp), "Disable");
}

TEST(BindingRules, BooleanCheckBoxAndRadioGroup)
{
    Page page;
    auto* flag = new QCheckBox(&page.form);
    auto* group = new RadioGroup("Get IP From", &page.form);
    // Flag has no option list, so its box is shown from and read back as the words true and false;
    // the radio group on IpFrom is filled with the two IP From labels.
    page.req.BindControl(Flag, flag);
    page.req.BindControl(IpFrom, group);
    ASSERT_EQ(group->count(), 2);
    page.value(Flag) = "true";
    page.value(IpFrom) = "1";
    page.req.ShowValues();
    EXPECT_TRUE(flag->isChecked());
    // The value 1 matches option index 0, and the item index equals the option index.
    EXPECT_EQ(group->itemIndex(), 0);

    flag->setChecked(false);
    group->setItemIndex(1);
    page.req.ReadControls();
    EXPECT_EQ(page.value(Flag), "false");
    EXPECT_EQ(page.value(IpFrom), "Dynamic (DHCP)");
}

// Option lists fill and select a radio group the way they do a combo box: item index equals
// option index, chosen by label or by raw value.
TEST(BindingRules, OptionListFillsAndSelectsARadioGroupAndAComboBox)
{
    RadioGroup group("DHCP");
    QComboBox box;
    // Stale items in both controls show that FillItems replaces rather than appends.
    group.setItems({"stale"});
    box.addItem("stale");
    OnOffOptions.FillItems(group);
    OnOffOptions.FillItems(box);
    EXPECT_EQ(group.items(), QStringList({"Disable", "Enable"}));
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1), "Enable");
    for (const char* text : {"Enable", "1", "nothing", "0", "(NULL)"}) {
        SCOPED_TRACE(text);
        OnOffOptions.SelectItem(group, text);
        OnOffOptions.SelectItem(box, text);
        // SelectIndex is the reference: each control must land on the index the list itself finds
        // for the text, including texts that match no option.
        const int expected = OnOffOptions.SelectIndex(text);
        EXPECT_EQ(group.itemIndex(), expected);
        EXPECT_EQ(box.currentIndex(), expected);
    }
    EXPECT_EQ(group.itemIndex(), -1); // "(NULL)" leaves nothing selected
}

TEST(BindingRules, SwitchedOffIsNotShownAndReadOnlyIsNotReadBack)
{
    Page page;
    auto* off = new QLineEdit("keep", &page.form);
    auto* firmware = new QLabel(&page.form);
    // Off is expected to be neither shown nor read back, and the label on ReadOnly to be shown but
    // never read back.
    page.req.BindControl(Off, off);
    page.req.BindControl(ReadOnly, firmware);
    page.value(Off) = "5";
    page.value(ReadOnly) = "2.40";
    page.req.ShowValues();
    EXPECT_EQ(off->text(), "keep");
    EXPECT_EQ(firmware->text(), "2.40");

    // Changing the label text must not reach the value.
    firmware->setText("changed");
    page.req.ReadControls();
    EXPECT_EQ(page.value(ReadOnly), "2.40");
    EXPECT_EQ(page.value(Off), "5");
}

TEST(BindingRules, LaterBindingWinsOnApply)
{
    Page page;
    auto* label = new QLabel(&page.form);
    auto* edit = new QLineEdit(&page.form);
    // Both bindings on Name receive the shown value.
    page.req.BindControl(Name, label);
    page.req.BindControl(Name, edit);
    page.value(Name) = "Tarvo-600";
    page.req.ShowValues();
    EXPECT_EQ(label->text(), "Tarvo-600");
    EXPECT_EQ(edit->text(), "Tarvo-600");

    label->setText("from the label, longer");
    edit->setText("edit");
    // With several bindings on one variable, reading back takes the text of the one bound last and
    // replaces the value whole.
    page.req.ReadControls(Name);
    EXPECT_EQ(page.value(Name), "edit"); // the whole value, not "editfrom the label..."

    // The same with the bind order swapped, so the result follows binding order, not the control
    // type.
    Page reversed;
    auto* edit2 = new QLineEdit(&reversed.form);
    auto* label2 = new QLabel(&reversed.form);
    reversed.req.BindControl(Name, edit2);
    reversed.req.BindControl(Name, label2);
    edit2->setText("edit");
    label2->setText("label");
    reversed.req.ReadControls(Name);
    EXPECT_EQ(reversed.value(Name), "label");
}

TEST(BindingRules, CheckBoxesOnBitsFromTheMostSignificantBit)
{
    Page page;
    QList<QWidget*> boxes;
    for (int k = 0; k < 4; ++k)
        boxes << new QCheckBox(&page.form);
    // Bit numbers count from the most significant bit of the first byte. Worked: A001 is 1010 0000
    // 0000 0001, so bits 0, 2 and 15 are set and bit 1 is clear, giving the expected pattern.
    page.req.BindIndexed(Bits, "0,1,2,15", boxes);
    page.value(Bits) = "A001"; // 1010 0000  0000 0001
    page.req.ShowValues();
    const bool expected[] = {true, false, true, true};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(static_cast<QCheckBox*>(boxes[k])->isChecked(), expected[k]) << k;

    static_cast<QCheckBox*>(boxes[0])->setChecked(false);
    static_cast<QCheckBox*>(boxes[1])->setChecked(true);
    // After the changes bits 1, 2 and 15 are checked. The first byte becomes 0110 0000, 60, and
    // the second 0000 0001, 01, with bits no box holds written as zero though the old second byte
    // was FF; the third byte 01 is kept.
    page.value(Bits) = "A0FF01"; // the boxes give two bytes; the third keeps its value
    page.req.ReadControls(Bits);
    EXPECT_EQ(page.value(Bits), "600101");

    page.value(Bits) = "80"; // bit 15 lies beyond one byte
    // A one-byte value has no bit 15, and showing it is expected to throw code -519.
    EXPECT_EQ(codeOf([&] { page.req.ShowValues(Bits); }), -519);
}

TEST(BindingRules, SeveralEditsSplitAndJoinByTheSyntax)
{
    Page page;
    QList<QLineEdit*> parts;
    for (int k = 0; k < 4; ++k)
        parts << new QLineEdit(&page.form);
    // The first edit is passed apart from the rest; each %u takes one part, and the braces give
    // that part its rule, here a maximum of 255 checked on the last edit.
    page.req.BindFormat(Address, "%u{n0x255}%u{n0x255}%u{n0x255}%u{n0x255}", parts[0],
                        {parts[1], parts[2], parts[3]});
    ASSERT_NE(page.req.Constraints.RuleOf(parts[3]), nullptr);
    EXPECT_EQ(page.req.Constraints.RuleOf(parts[3])->Max, 255);
    page.value(Address) = "192.168.0.50";
    page.req.ShowValues();
    EXPECT_EQ(parts[0]->text(), "192");
    EXPECT_EQ(parts[3]->text(), "50");
    parts[3]->setText("77");
    // The parts are joined back with dots in their original order.
    page.req.ReadControls(Address);
    EXPECT_EQ(page.value(Address), "192.168.0.77");

    page.value(Address) = "(NULL)"; // no value leaves address edits as they are
    page.req.ShowValues();
    EXPECT_EQ(parts[3]->text(), "77");
}

TEST(BindingRules, PrefixOptionsNeedASecondControl)
{
    Page page;
    auto* combo = new QComboBox(&page.form);
    auto* rest = new QLineEdit(&page.form);
    // Only this page's copy of the variable gets the prefix options.
    page.req.Request.VarList.Item(Object).Options = &MibOptions;
    // A combo alone cannot hold a prefix value, so binding it is refused with -522; AddBinding
    // pairs the combo with an edit for the remainder.
    EXPECT_EQ(codeOf([&] { page.req.BindControl(Object, combo); }), -522);
    page.req.AddBinding(Object, 0, 6, nullptr, combo, rest);
    page.value(Object) = "1.3.6.1.4.1.32473.11";
    page.req.ShowValues();
    EXPECT_EQ(combo->currentText(), "enterprises");
    EXPECT_EQ(rest->text(), "32473.11");

    // Selecting mib-2 with remainder 1.5 stores the value in label form, so LabelToValue turns it
    // back into the full OID, 1.3.6.1.2.1 followed by 1.5.
    combo->setCurrentIndex(0);
    rest->setText("1.5");
    page.req.ReadControls(Object);
    EXPECT_EQ(page.req.Request.VarList.Item(Object).Options->LabelToValue(page.value(Object)),
              "1.3.6.1.2.1.1.5");
}

TEST(BindingRules, RefusedBindingsAndControls)
{
    Page page;
    auto* combo = new QComboBox(&page.form);
    auto* box = new QCheckBox(&page.form);
    auto* tree = new QTreeWidget(&page.form);
    auto* edit = new QLineEdit(&page.form);
    // Each refusal is a thrown code: a combo on a variable without options, a format with more
    // fields than edits, the same edit given twice, and an index outside the list.
    EXPECT_EQ(codeOf([&] { page.req.BindControl(Channel, combo); }), -520);
    EXPECT_EQ(codeOf([&] { page.req.BindFormat(Address, "%u%u", edit); }), -522);
    EXPECT_EQ(codeOf([&] { page.req.BindFormat(Address, "%u.%u", edit, {edit}); }), -2);
    EXPECT_EQ(codeOf([&] { page.req.BindControl(99, edit); }), -12);

    // Binding a check box to Channel succeeds; the codes come only when a value is shown or read,
    // and the tree fails the same way with another code.
    page.req.BindControl(Channel, box);
    page.value(Channel) = "6";
    EXPECT_EQ(codeOf([&] { page.req.ShowValues(Channel); }), -517);
    EXPECT_EQ(codeOf([&] { page.req.ReadControls(Channel); }), -517);
    // Unbound first so the tree is the only binding on Channel.
    page.req.Unbind(Channel);
    page.req.BindControl(Channel, tree);
    EXPECT_EQ(codeOf([&] { page.req.ShowValues(Channel); }), -521);
    EXPECT_EQ(codeOf([&] { page.req.ReadControls(Channel); }), -521);
}

TEST(BindingRules, FormatGivesTheEditItsRuleAndUnbindRemovesIt)
{
    // The seam records beeps and message boxes in place of real ones while it is in scope.
    ScopedRecordingSeam seam;
    Page page;
    auto* edit = new QLineEdit(&page.form);
    // The braces give the edit a rule of 1 to 4094, kept in Constraints under that edit.
    page.req.BindFormat(Channel, "%u{n1x4094}", edit);
    const auto* rule = page.req.Constraints.RuleOf(edit);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->Min, 1);
    EXPECT_EQ(rule->Max, 4094);
    // A device value that does not fit the rule is still shown as is and makes no beep; the rule
    // applies to what the user enters.
    page.value(Channel) = "1 6 11"; // device text shown untouched
    page.req.ShowValues();
    EXPECT_EQ(edit->text(), "1 6 11");
    EXPECT_EQ(seam->beeps, 0);

    // Unbinding drops the edit's rule as well as the binding.
    page.req.Unbind(Channel);
    EXPECT_EQ(page.req.Constraints.RuleOf(edit), nullptr);
    EXPECT_TRUE(page.req.Bindings().empty());
}

TEST(BindingRules, EnableControlsReachesEveryBoundControl)
{
    Page page;
    auto* edit = new QLineEdit(&page.form);
    auto* box = new QCheckBox(&page.form);
    page.req.BindControl(Name, edit);
    page.req.BindControl(Dhcp, box);
    // Disabling and enabling must reach controls of different types alike.
    page.req.EnableControls(false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    page.req.EnableControls(true);
    EXPECT_TRUE(edit->isEnabled() && box->isEnabled());
}

TEST(BindingStatus, TwelveHourTimes)
{
    // Twelve-hour clock with seconds: 14 becomes 02 PM, midnight shows as 12 AM, and 11:59:59
    // stays AM.
    EXPECT_EQ(DeRAVARequest2Controls::TimeText(QTime(14, 5, 9)), "02:05:09 PM");
    EXPECT_EQ(DeRAVARequest2Controls::TimeText(QTime(0, 0, 0)), "12:00:00 AM");
    EXPECT_EQ(DeRAVARequest2Controls::TimeText(QTime(11, 59, 59)), "11:59:59 AM");
}

TEST(BindingStatus, StatusLinesFromTheTemplates)
{
    Page page;
    // The clock time is replaced by TIME so the expected strings do not depend on when the test
    // runs.
    const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d (AM|PM)"));
    const auto withTime = [&](QString line) { return line.replace(time, "TIME"); };

    // With MessageKind 0 and no caption the default template gives the Get form; MessageKind 1
    // switches to Set and the caption adds Request:LAN.
    EXPECT_EQ(withTime(page.req.StatusLine("(SNMPClass) SNMP request timed out!")),
              "Get: (SNMPClass) SNMP request timed out!. Receive at TIME.");
    page.req.MessageKind = 1;
    page.req.Request.VarList.Caption = "LAN";
    EXPECT_EQ(withTime(page.req.StatusLine("(DeRAVA++) Ok!")),
              "Set: (DeRAVA++) Ok! Request:LAN. Receive at TIME.");

    // Targets: status bar, memo (one line per message) and a status panel.
    QStatusBar bar;
    QPlainTextEdit memo;
    QLabel panel;
    // Each target gets two messages; the bar and the panel are expected to keep only the last.
    for (QWidget* target : {static_cast<QWidget*>(&bar), static_cast<QWidget*>(&memo),
                            static_cast<QWidget*>(&panel)}) {
        page.req.SetStatusTarget(target);
        page.req.ShowStatus("one");
        page.req.ShowStatus("two");
    }
    EXPECT_EQ(withTime(bar.currentMessage()), "Set: two Request:LAN. Receive at TIME.");
    EXPECT_EQ(withTime(memo.toPlainText()),
              "Set: one Request:LAN. Receive at TIME.\nSet: two Request:LAN. Receive at TIME.");
    EXPECT_EQ(withTime(panel.text()), "Set: two Request:LAN. Receive at TIME.");

    // A template without [VARLIST] keeps its text after [ERROR].
    QTemporaryDir dir;
    const QString path = dir.filePath("snmp.msg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two template lines, the first used for Get and the second for Set.
    file.write("Get [ERROR] (read) at [TIME]\nSet [ERROR] (write) at [TIME]\n");
    file.close();
    ASSERT_TRUE(ErrorCatalog::load(ErrorCatalog::StatusTemplates, path));
    // A cleared caption and MessageKind 0 select the Get line with no list part.
    page.req.Request.VarList.Caption.clear();
    page.req.MessageKind = 0;
    const QString line = withTime(page.req.StatusLine("failed"));
    // Defaults are restored before the check so later tests see the built-in templates whatever
    // this expectation finds.
    ErrorCatalog::resetToDefaults();
    EXPECT_EQ(line, "Get failed (read) at TIME");
}

TEST(BindingStatus, ReportedErrorsGoToTheStatusTargetOrAMessageBox)
{
    ScopedRecordingSeam seam;
    Page page;
    DeRAVAError error;
    error.Code = -405;
    error.Message = "(SNMPClass) SNMP request timed out!";
    // With no status target set, the error goes to one message box titled with the program's file
    // name and holding the error text.
    page.req.ReportSetError(&error);
    ASSERT_EQ(seam->messages.size(), 1);
    EXPECT_EQ(seam->messages[0].title,
              QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(seam->messages[0].text, error.Message);

    QStatusBar bar;
    // Once a status bar is the target, Set and Get errors go to it with their prefixes, and no
    // further message box appears.
    page.req.SetStatusTarget(&bar);
    page.req.ReportSetError(&error);
    EXPECT_TRUE(bar.currentMessage().startsWith("Set: (SNMPClass) SNMP request timed out!. "));
    page.req.ReportGetError(&error);
    EXPECT_TRUE(bar.currentMessage().startsWith("Get: (SNMPClass) SNMP request timed out!. "));
    EXPECT_EQ(seam->messages.size(), 1);
}

TEST(BindingRules, SeveralEditsPerSyntax)
{
    // Each case gives a syntax, the device text, the text each edit should show and the value
    // rebuilt from the unchanged edits.
    struct Case
    {
        quint32 syntax;
        const char* value;
        QStringList shown;
        const char* readBack; // after the edits were read back unchanged
    };
    // Field widths and counts vary per syntax; the pm time, for example, shows as hour 14 and is
    // rebuilt as 02:05:09 pm, and the date-time gives its sign an edit of its own.
    const Case cases[] = {
        {4, "0A0B0C", {"0A", "0B", "0C"}, "0A0B0C"},
        {73, "00A0C5600001", {"00", "A0", "C5", "60", "00", "01"}, "00A0C5600001"},
        {6, "1.3.6.1", {"1", "3", "6", "1"}, "1.3.6.1"},
        {67, "1 day 2:03:04.05", {"1", "2", "3", "4", "5"}, "1 day 2:03:04.05"},
        {74,
         "2026-12-12,14:5:9.3,-5:0",
         {"2026", "12", "12", "14", "5", "9", "3", "-", "5", "0"},
         "2026-12-12,14:5:9.3,-5:0"},
        {75,
         "2026/12/12 02:05:09 pm",
         {"2026", "12", "12", "14", "5", "9", "0"},
         "2026/12/12 02:05:09 pm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QWidget form;
        DeRAVARequest2Edits req(&form);
        SnmpVar var;
        var.Oid = "1.3.6.1.4.1.32473.11.37.4.9.9";
        var.Syntax = c.syntax;
        var.Access = 0x06;
        var.Value = c.value;
        // The variable is appended directly rather than taken from kVars, so its syntax can change
        // per case.
        req.Request.VarList.Append(var);
        QList<QWidget*> edits;
        for (qsizetype k = 0; k < c.shown.size(); ++k)
            edits << new QLineEdit(&form);
        // One %s field per edit, with the first edit passed apart from the rest as BindFormat
        // takes them.
        req.BindFormat(0, QString("%s").repeated(edits.size()), edits[0], edits.mid(1));
        req.ShowValues();
        for (qsizetype k = 0; k < c.shown.size(); ++k)
            EXPECT_EQ(static_cast<QLineEdit*>(edits[k])->text(), c.shown[k]) << k;
        // Clearing the value first proves that ReadControls rebuilds it entirely from the edits.
        req.Request.VarList.Item(0).Value.clear();
        req.ReadControls();
        EXPECT_EQ(req.Request.VarList.Item(0).Value, c.readBack);

        // Syntaxes 6 and 4 are left out here; for the others, one edit fewer than the syntax needs
        // is expected to throw -522 on both show and read.
        if (c.syntax != 6 && c.syntax != 4) {
            // One edit fewer than the syntax needs.
            QWidget other;
            DeRAVARequest2Edits few(&other);
            few.Request.VarList.Append(var);
            QList<QWidget*> short_;
            for (qsizetype k = 0; k + 1 < c.shown.size(); ++k)
                short_ << new QLineEdit(&other);
            few.BindFormat(0, QString("%s").repeated(short_.size()), short_[0], short_.mid(1));
            EXPECT_EQ(codeOf([&] { few.ShowValues(); }), -522);
            EXPECT_EQ(codeOf([&] { few.ReadControls(); }), -522);
        }
    }
}

TEST(BindingRules, DestroyedControlsLeaveTheOthersInPlace)
{
    Page page;
    // Check boxes on bits: the remaining boxes keep their own bits.
    QList<QWidget*> boxes;
    for (int k = 0; k < 3; ++k)
        boxes << new QCheckBox(&page.form);
    // Bits 0, 1 and 2; deleting the first box leaves boxes on bits 1 and 2.
    page.req.BindIndexed(Bits, "0,1,2", boxes);
    delete boxes.takeFirst();
    page.value(Bits) = "40"; // 0100 0000: only bit 1
    // Bit 1 is set and bit 2 clear, so only the first remaining box ends up checked.
    page.req.ShowValues(Bits);
    EXPECT_TRUE(static_cast<QCheckBox*>(boxes[0])->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(boxes[1])->isChecked());
    static_cast<QCheckBox*>(boxes[0])->setChecked(false);
    static_cast<QCheckBox*>(boxes[1])->setChecked(true);
    page.value(Bits).clear();
    page.req.ReadControls(Bits);
    // Worked: bit 1 clear and bit 2 set give the single byte 0010 0000, that is 20.
    EXPECT_EQ(page.value(Bits), "20");

    // An address over four edits, one of them gone: the others still show their parts.
    QList<QLineEdit*> parts;
    for (int k = 0; k < 4; ++k)
        parts << new QLineEdit(&page.form);
    page.req.BindFormat(Address, "%u%u%u%u", parts[0], {parts[1], parts[2], parts[3]});
    // Deleting one edit must neither shift the others onto wrong parts nor make the show throw.
    delete parts[2];
    page.value(Address) = "10.1.2.3";
    EXPECT_EQ(codeOf([&] { page.req.ShowValues(Address); }), 0);
    EXPECT_EQ(parts[0]->text(), "10");
    EXPECT_EQ(parts[3]->text(), "3");

    // The control that decides how the value is shown is gone: nothing is shown or read.
    auto* combo = new QComboBox(&page.form);
    auto* rest = new QLineEdit(&page.form);
    page.req.Request.VarList.Item(Object).Options = &MibOptions;
    page.req.AddBinding(Object, 0, 6, nullptr, combo, rest);
    // Without the combo the prefix cannot be shown, so the remainder edit keeps its text and
    // nothing is thrown.
    delete combo;
    rest->setText("untouched");
    page.value(Object) = "1.3.6.1.4.1.32473.11";
    EXPECT_EQ(codeOf([&] { page.req.ShowValues(Object); }), 0);
    EXPECT_EQ(rest->text(), "untouched");
}

TEST(BindingRules, LabelsShowDeviceTextsAsPlainText)
{
    Page page;
    auto* label = new QLabel(&page.form);
    // Rich text is set first to show that binding switches the label to plain text, so markup in a
    // device value appears as characters and is not rendered.
    label->setTextFormat(Qt::RichText);
    page.req.BindControl(Name, label);
    page.value(Name) = "<b>AP</b><img src=\"/etc/passwd\">";
    page.req.ShowValues(Name);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), page.value(Name));
}

TEST(BindingRules, ValuesLongerThanTheEditsLimitAreShownAndGivenBackWhole)
{
    ScopedRecordingSeam seam;
    Page page;
    auto* edit = new QLineEdit(&page.form);
    // The l8 rule sets the edit's maximum length to 8.
    page.req.BindFormat(Name, "%s{l8}", edit);
    ASSERT_EQ(edit->maxLength(), 8);
    const QString longName = QStringLiteral("Tarvo-600 in the north wing");
    page.value(Name) = longName;
    // A longer device value is shown whole despite that limit, and is read back whole.
    page.req.ShowValues(Name);
    EXPECT_EQ(edit->text(), longName);
    page.value(Name).clear();
    page.req.ReadControls(Name);
    EXPECT_EQ(page.value(Name), longName); // an apply writes back what the device holds

    // What the user leaves too long is refused by the rule.
    edit->setText(longName + "!");
    // Marking the text as modified makes CheckExit apply the length rule, which refuses it and
    // reports through the seam.
    edit->setModified(true);
    EXPECT_FALSE(page.req.Constraints.CheckExit(edit));
    ASSERT_EQ(seam->messages.size(), 1);
    EXPECT_EQ(seam->messages[0].text,
              "(RiRiroda) Please enter a string whose length is less than 8!");

    // A value that fits brings the edit's own limit back.
    page.value(Name) = "AP";
    // Once a value within the limit is shown, the edit's length limit is back at 8.
    page.req.ShowValues(Name);
    EXPECT_EQ(edit->text(), "AP");
    EXPECT_EQ(edit->maxLength(), 8);
}

// A limit a page gives an edit after a value was shown cuts nothing, and the limit holds once
// a value that fits is shown.
TEST(BindingRules, ALimitGivenAfterTheReadCutsNothing)
{
    Page page;
    auto* edit = new QLineEdit(&page.form);
    page.req.BindFormat(Name, "%s", edit);
    const QString longName = QStringLiteral("netadmin-lab-2026");
    page.value(Name) = longName;
    page.req.ShowValues(Name);
    // A limit set after the long value is shown cuts neither the text nor the value read back.
    ControlAdapter::SetOwnMaxLength(edit, 12);
    EXPECT_EQ(edit->text(), longName);
    page.value(Name).clear();
    page.req.ReadControls(Name);
    EXPECT_EQ(page.value(Name), longName);

    page.value(Name) = "AP";
    // Showing a short value leaves the page's limit of 12 in force, and a new limit set while the
    // text fits takes effect at once.
    page.req.ShowValues(Name);
    EXPECT_EQ(edit->maxLength(), 12);
    ControlAdapter::SetOwnMaxLength(edit, 15);
    EXPECT_EQ(edit->maxLength(), 15);
}
