// Generic panels without a device: rows, layout, command column and the page window's
// rules.
#include "binding/DeRAVARequest2Edits.h"
#include "generic/TConfigForm.h"
#include "generic/TCtrlBtnPanel.h"
#include "generic/TEditsPanel.h"
#include "generic/TMsgPanel.h"
#include "generic/TSNMPEditorPanel.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAException.h"
#include "snmp/SnmpVarDesc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An option table ends with a null name.
const CvOptionDesc kOnOff[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
// Shared by two rows of kMixed.
CvOptionList OnOffOptions(kOnOff);

// Joined to each OID suffix below by string-literal concatenation.
#define PRIV "1.3.6.1.4.1.32473.11.37.4"

// RowKindsAndLockedAndOpenRows expects these rows, in this order, to become: a read-only edit, a
// writable combo, a writable edit, a read-only options row, and a writable edit. A {nullptr} entry
// ends each table.
const SnmpVarDesc kMixed[] = {
    {PRIV ".4.1.1.1", "Firmware", 76, 0x02},
    {PRIV ".2.7.1", "DHCP Server", 2, 0x06, &OnOffOptions},
    {PRIV ".2.6.2", "User Limit", 2, 0x06},
    {PRIV ".2.6.1", "Load Balance", 2, 0x02, &OnOffOptions},
    {PRIV ".1.2.2", "A somewhat longer caption", 64, 0x06},
    {nullptr},
};

// The tests expect every row here to be locked. The command column then shows only Refresh and
// Close.
const SnmpVarDesc kReadOnly[] = {
    {"1.3.6.1.2.1.1.1", "System Description", 76, 0x02},
    {"1.3.6.1.2.1.1.2", "System Object ID", 6, 0x02},
    {"1.3.6.1.2.1.1.3", "System Uptime", 67, 0x02},
    {nullptr},
};

// Only the second row is expected to be open. That gives the single-row "Set" case.
const SnmpVarDesc kOneWritable[] = {
    {"1.3.6.1.2.1.1.1", "System Description", 76, 0x02},
    {"1.3.6.1.2.1.1.5", "System Name", 76, 0x06},
    {nullptr},
};

// The request is created as a child of the form, with its variable list built from the table as
// scalars. The caller passes ownership on to the panel.
std::unique_ptr<DeRAVARequest2Edits> makeRequest(QWidget* form, const SnmpVarDesc* table)
{
    auto request = std::make_unique<DeRAVARequest2Edits>(form);
    request->Request.VarList = DeRAVAVarList(table, SnmpListKind::Scalars, 0);
    return request;
}

// Item order gives the column's order from top to bottom. A button showing only a picture adds its
// empty text. An item without a push button adds its Caption.
QStringList shownButtons(const TCtrlBtnPanel* panel)
{
    QStringList names;
    for (int i = 0; i < TCtrlBtnPanel::ItemCount; ++i) {
        const auto item = static_cast<TCtrlBtnPanel::Item>(i);
        if (!panel->itemShown(item))
            continue;
        if (auto* button = panel->button(item))
            names << button->text();
        else
            names << TCtrlBtnPanel::Caption(item);
    }
    return names;
}

} // namespace

TEST(GenericPanels, RowKindsAndLockedAndOpenRows)
{
    QWidget form;
    TSNMPEditorPanel panel(&form, makeRequest(&form, kMixed));
    const auto& rows = panel.editsPanel()->Rows();
    // There is one row per table entry before the {nullptr}.
    ASSERT_EQ(rows.size(), 5u);

    struct Expected
    {
        int kind;
        bool locked;
        bool combo;
    };
    const Expected expected[] = {
        {TEditsPanel::ReadOnlyEdit, true, false},  {TEditsPanel::WritableCombo, false, true},
        {TEditsPanel::WritableEdit, false, false}, {TEditsPanel::ReadOnlyOptions, true, false},
        {TEditsPanel::WritableEdit, false, false},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& row = rows[i];
        EXPECT_EQ(row.Kind, expected[i].kind);
        EXPECT_EQ(row.Locked, expected[i].locked);
        EXPECT_EQ(row.Format, "%s");
        EXPECT_EQ(row.Caption->text(), QString::fromLatin1(kMixed[i].Name));
        // A locked row's check box is hidden and disabled. An open row's box is shown, enabled and
        // starts unchecked.
        EXPECT_EQ(row.Check->isHidden(), row.Locked);
        EXPECT_EQ(row.Check->isEnabled(), !row.Locked);
        EXPECT_FALSE(row.Check->isChecked());
        if (expected[i].combo) {
            auto* combo = qobject_cast<QComboBox*>(row.Value);
            ASSERT_NE(combo, nullptr);
            EXPECT_TRUE(combo->isEnabled());
            EXPECT_FALSE(combo->isEditable());
            EXPECT_EQ(combo->count(), 2);
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(row.Value);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->isReadOnly(), row.Locked);
        // Locked edits take no keyboard focus. Their base colour matches the button colour, while
        // open edits are white.
        EXPECT_EQ(edit->focusPolicy() == Qt::NoFocus, row.Locked);
        const QColor base = edit->palette().color(QPalette::Base);
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
        if (row.Locked)
            EXPECT_EQ(base, edit->palette().color(QPalette::Button));
        else
            EXPECT_EQ(base, QColor(Qt::white));
    }

    // Shows the label of the value, never edited.
    panel.request()->Request.VarList.Item(3).Value = "Enable";
    // Row 3 is the read-only options row. Its value is given as the option's label, and ShowValues
    // puts it into the line edit as it is.
    panel.request()->ShowValues();
    EXPECT_EQ(qobject_cast<QLineEdit*>(rows[3].Value)->text(), "Enable");
}

TEST(GenericPanels, RowLayoutFollowsTheCaptionsAndValueWidth)
{
    QWidget form;
    TSNMPEditorPanel panel(&form, makeRequest(&form, kMixed));
    TEditsPanel* edits = panel.editsPanel();
    // The layout is checked at the default width and at 180.
    for (int width : {TEditsPanel::DefaultValueWidth, 180}) {
        SCOPED_TRACE(width);
        panel.SetValueWidth(width);
        int widest = 0;
        for (const auto& row : edits->Rows())
            widest = std::max(widest, row.Caption->sizeHint().width());
        int top = 20;
        int right = 0;
        int bottom = 0;
        for (const auto& row : edits->Rows()) {
            const QRect value = row.Value->geometry();
            EXPECT_EQ(value.top(), top);
            // The left edge is the margin (20), plus the check box (20), plus a gap (5), plus the
            // widest caption, plus a gap (5). With a widest caption of 150, that is 200.
            EXPECT_EQ(value.left(), 20 + 20 + 5 + widest + 5);
            EXPECT_EQ(value.width(), width);
            EXPECT_GE(value.height(), 20);
            EXPECT_EQ(row.Check->geometry().left(), 20);
            EXPECT_EQ(row.Check->geometry().width(), 20);
            EXPECT_EQ(row.Caption->geometry().left(), 45);
            // Check box and caption centred on the value control.
            EXPECT_LE(std::abs(row.Check->geometry().center().y() - value.center().y()), 1);
            EXPECT_LE(std::abs(row.Caption->geometry().center().y() - value.center().y()), 1);
            EXPECT_LE(row.Caption->geometry().right(), value.left() - 5);
            // Each row starts 5 pixels below the previous row's value control.
            top = value.top() + value.height() + 5;
            right = std::max(right, value.left() + value.width());
            bottom = std::max(bottom, value.top() + value.height());
        }
        // The editor area reaches 40 past the farthest right and bottom edges of the value
        // controls.
        EXPECT_EQ(edits->EditorSize(), QSize(right + 40, bottom + 40));
        const QSize size = panel.PanelSize();
        // The width is the editor width, plus the 116-pixel command column, plus 5, plus 3. With
        // right at 380, that gives 420 + 124 = 544.
        EXPECT_EQ(size.width(), right + 40 + 116 + 5 + 3);
        // The height is the taller of two things: the editor plus 5 plus 50, or the command
        // column's content.
        EXPECT_EQ(size.height(),
                  std::max(bottom + 40 + 5 + 50, panel.ctrlPanel()->ContentHeight()));
    }
}

TEST(GenericPanels, CommandColumnStacksTheVisibleButtons)
{
    QWidget form;
    TSNMPEditorPanel panel(&form, makeRequest(&form, kMixed));
    TCtrlBtnPanel* column = panel.ctrlPanel();
    // Buttons are 96 wide at x = 10, which leaves 10 on each side of the 116-pixel column.
    EXPECT_EQ(column->width(), 116);
    EXPECT_EQ(shownButtons(column),
              (QStringList{"Refresh", "Set Checked", "Check All", "Clear Checks", "Close"}));
    // Shown buttons stack from y = 10, with 5 pixels between them. Hidden items take no space.
    int top = 10;
    for (int i = 0; i < TCtrlBtnPanel::ItemCount; ++i) {
        const auto item = static_cast<TCtrlBtnPanel::Item>(i);
        if (!column->itemShown(item))
            continue;
        const QRect geometry = column->item(item)->geometry();
        EXPECT_EQ(geometry.left(), 10);
        EXPECT_EQ(geometry.width(), 96);
        EXPECT_EQ(geometry.top(), top);
        top = geometry.top() + geometry.height() + 5;
    }
    // Several open rows: nothing is checked and "Set Checked" waits for a check.
    QPushButton* set = column->button(TCtrlBtnPanel::SetChecked);
    // With several open rows, Set Checked is enabled only while at least one row is checked.
    EXPECT_FALSE(set->isEnabled());
    const auto& rows = panel.editsPanel()->Rows();
    // Row 2 is an open writable edit.
    rows[2].Check->click();
    EXPECT_TRUE(set->isEnabled());
    rows[2].Check->click();
    EXPECT_FALSE(set->isEnabled());
    // Checked without a click (keyboard, accessibility interface): the button follows too.
    rows[2].Check->setChecked(true);
    EXPECT_TRUE(set->isEnabled());
    rows[2].Check->setChecked(false);
    EXPECT_FALSE(set->isEnabled());
    // Check All checks only the open rows. Clear Checks clears them all.
    column->button(TCtrlBtnPanel::CheckAll)->click();
    for (const auto& row : rows)
        EXPECT_EQ(row.Check->isChecked(), !row.Locked);
    EXPECT_TRUE(set->isEnabled());
    column->button(TCtrlBtnPanel::ClearChecks)->click();
    for (const auto& row : rows)
        EXPECT_FALSE(row.Check->isChecked());
    EXPECT_FALSE(set->isEnabled());
}

TEST(GenericPanels, ReadOnlyListShowsOnlyRefreshAndClose)
{
    QWidget form;
    TSNMPEditorPanel panel(&form, makeRequest(&form, kReadOnly));
    // The check boxes of the locked rows stay hidden.
    EXPECT_EQ(shownButtons(panel.ctrlPanel()), (QStringList{"Refresh", "Close"}));
    for (const auto& row : panel.editsPanel()->Rows())
        EXPECT_TRUE(row.Check->isHidden());
    // The column sits above the message panel's height: the panel is as high as it.
    EXPECT_GE(panel.PanelSize().height(), panel.ctrlPanel()->ContentHeight());
}

TEST(GenericPanels, SingleWritableVariableGetsAPlainSet)
{
    QWidget form;
    TSNMPEditorPanel panel(&form, makeRequest(&form, kOneWritable));
    // With a single open row, "Set Checked" is captioned "Set" and enabled at once. Its row is
    // checked, and the box is hidden so it cannot be unchecked.
    EXPECT_EQ(shownButtons(panel.ctrlPanel()), (QStringList{"Refresh", "Set", "Close"}));
    QPushButton* set = panel.ctrlPanel()->button(TCtrlBtnPanel::SetChecked);
    EXPECT_EQ(set->text(), "Set");
    EXPECT_TRUE(set->isEnabled());
    const auto& open = panel.editsPanel()->Rows()[1];
    EXPECT_TRUE(open.Check->isChecked());
    EXPECT_TRUE(open.Check->isHidden());
}

TEST(GenericPanels, OpenEditRefusesThe43rdCharacter)
{
    QWidget form;
    TSNMPEditorPanel panel(&form, makeRequest(&form, kOneWritable));
    auto* open = qobject_cast<QLineEdit*>(panel.editsPanel()->Rows()[1].Value);
    auto* locked = qobject_cast<QLineEdit*>(panel.editsPanel()->Rows()[0].Value);
    // Open edits take at most 42 characters, so the 43rd key is refused.
    QTest::keyClicks(open, QString(43, QLatin1Char('x')));
    EXPECT_EQ(open->text(), QString(42, QLatin1Char('x')));
    // A read-only edit ignores typed keys.
    QTest::keyClicks(locked, QStringLiteral("abc"));
    EXPECT_TRUE(locked->text().isEmpty());
}

TEST(GenericPanels, ButtonPicturesFromTheWorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The pictures are 16 by 14. The button's icon size is expected to follow the picture's size.
    QImage picture(16, 14, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // Get.bmp is expected on Refresh and SetCheck.bmp on Set. Close.bmp is written as text that is
    // not a picture.
    ASSERT_TRUE(picture.save(dir.path() + "/Get.bmp", "BMP"));
    ASSERT_TRUE(picture.save(dir.path() + "/SetCheck.bmp", "BMP"));
    QFile broken(dir.path() + "/Close.bmp");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    // The working folder is changed only while the panel is built, since the pictures are read at
    // construction. It is set back right after.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QWidget form;
    TSNMPEditorPanel panel(&form, makeRequest(&form, kOneWritable));
    QDir::setCurrent(previous);

    TCtrlBtnPanel* column = panel.ctrlPanel();
    QPushButton* refresh = column->button(TCtrlBtnPanel::Refresh);
    // A button with a picture shows no text.
    EXPECT_FALSE(refresh->icon().isNull());
    EXPECT_TRUE(refresh->text().isEmpty());
    EXPECT_EQ(refresh->iconSize(), QSize(16, 14));
    // The single-row "Set" keeps its picture and says "Set" in its tip.
    QPushButton* set = column->button(TCtrlBtnPanel::SetChecked);
    EXPECT_FALSE(set->icon().isNull());
    EXPECT_TRUE(set->text().isEmpty());
    EXPECT_EQ(set->toolTip(), "Set");
    // An unreadable picture is ignored; a missing one too.
    EXPECT_TRUE(column->button(TCtrlBtnPanel::Close)->icon().isNull());
    EXPECT_EQ(column->button(TCtrlBtnPanel::Close)->text(), "Close");
    EXPECT_EQ(column->button(TCtrlBtnPanel::CheckAll)->text(), "Check All");
}

TEST(GenericPanels, ConfigFormRules)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 900, 700);
    TConfigForm form(&mainWindow);
    // An empty form is 159 by 105, with FormType 0 and no active request.
    EXPECT_EQ(form.size(), QSize(159, 105));
    EXPECT_EQ(form.FormType, 0);
    EXPECT_NO_THROW(form.RefreshCurrent()); // no panel: nothing happens
    EXPECT_EQ(form.ActiveRequest(), nullptr);

    // Adding the first panel sets FormType to 1 and registers its request. It also points the
    // request's status output at the message panel's memo.
    TSNMPEditorPanel* panel = form.AddEditorPanel(makeRequest(&form, kMixed));
    EXPECT_EQ(form.FormType, 1);
    ASSERT_EQ(form.Requests().size(), 1);
    EXPECT_EQ(form.Requests().front(), panel->request());
    EXPECT_EQ(panel->request()->StatusTarget.data(),
              static_cast<QWidget*>(panel->msgPanel()->memo()));
    // The form takes the panel's size and is centred on the main window to within one pixel.
    EXPECT_EQ(form.size(), panel->PanelSize());
    EXPECT_LE((form.geometry().center() - mainWindow.geometry().center()).manhattanLength(), 1);

    // A form holds one panel. A second one is refused with an exception and leaves the request
    // list as it was.
    try {
        form.AddEditorPanel(makeRequest(&form, kReadOnly));
        ADD_FAILURE() << "a second panel was accepted";
    } catch (const DeRAVAException& e) {
        EXPECT_EQ(e.message(), "Can not change Type of a Config Form!");
    }
    EXPECT_EQ(form.Requests().size(), 1);

    // Refreshing with an unknown FormType throws. The type is set back to 1 afterwards.
    form.FormType = 7;
    try {
        form.RefreshCurrent();
        ADD_FAILURE() << "an unknown form type was refreshed";
    } catch (const DeRAVAException& e) {
        EXPECT_EQ(e.message(), "Refresh a Form with unknown Form Type!");
    }
    form.FormType = 1;
}

TEST(GenericPanels, ClientAreaIsLimitedTo800By550)
{
    // The table holds raw pointers into these byte arrays, so they must outlive the panel. The
    // pointers are taken only after all forty are added.
    static QList<QByteArray> oids;
    static QList<QByteArray> names;
    std::vector<SnmpVarDesc> table;
    for (int i = 0; i < 40; ++i) {
        oids << QByteArray(PRIV ".9.") + QByteArray::number(i + 1);
        names << "Variable number " + QByteArray::number(i + 1);
    }
    for (int i = 0; i < 40; ++i)
        table.push_back({oids[i].constData(), names[i].constData(), 76, 0x06});
    table.push_back({nullptr});

    QWidget mainWindow;
    TConfigForm form(&mainWindow);
    TSNMPEditorPanel* panel = form.AddEditorPanel(makeRequest(&form, table.data()));
    // Forty rows at a width of 700 make the panel wider than 800 and taller than 550. The form is
    // then held to 800 by 550.
    panel->SetValueWidth(700);
    EXPECT_GT(panel->PanelSize().width(), 800);
    EXPECT_GT(panel->PanelSize().height(), 550);
    EXPECT_EQ(form.size(), QSize(800, 550));
}

TEST(GenericPanels, ArrangingWithoutARequestFails)
{
    QWidget form;
    try {
        // Building a panel without a request throws during construction.
        TSNMPEditorPanel panel(&form, nullptr);
        ADD_FAILURE() << "built without a request";
    } catch (const DeRAVAException& e) {
        EXPECT_EQ(e.message(), "TEditsPanel:ArrangeCtrlBtn - EditCtrl is NULL!");
    }
}

TEST(GenericPanels, ClosingDoesNotWaitForABusyRequest)
{
    QWidget mainWindow;
    auto form = std::make_unique<TConfigForm>(&mainWindow);
    auto request = makeRequest(form.get(), kReadOnly);
    request->Request.Timeout = 6000; // a minute per try
    DeRAVARequest2Edits* busy = request.get();
    form->AddEditorPanel(std::move(request));
    // The busy flag is set by hand, so the request never finishes.
    busy->Busy = 1; // a request whose end never comes
    QElapsedTimer clock;
    clock.start();
    // Destroying the form must return far sooner than one try's timeout.
    form.reset();
    // Its answers are dropped instead of waited for: far below one try's time.
    EXPECT_LT(clock.elapsed(), 30000);
}
