// Home, Information from the main window's menu against the simulated device.
#include "binding/DeRAVARequest2Edits.h"
#include "common/MainFormFixture.h"
#include "generic/InformationPage.h"
#include "generic/TConfigForm.h"
#include "generic/TCtrlBtnPanel.h"
#include "generic/TEditsPanel.h"
#include "generic/TSNMPEditorPanel.h"
#include "shell/PageRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class InformationMenu : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        // As the program registers it.
        PageRegistry::instance().add(QStringLiteral("Information"), [](TMainForm& form) {
            return std::unique_ptr<QDialog>(CreateInformationPage(&form));
        });
    }
    void TearDown() override
    {
        PageRegistry::instance().remove(QStringLiteral("Information"));
        MainFormFixture::TearDown();
    }

    // Reads sysLocation from the simulated device through a one-variable request of its own, with
    // a synchronous Get, so the check does not depend on the page's request; if Get clears ok, it
    // returns "(failed)", which never equals an expected location.
    QString deviceLocation()
    {
        // The list ends at the entry whose first field is nullptr.
        const SnmpVarDesc table[] = {
            {"1.3.6.1.2.1.1.6", "x", 76, SnmpAccess::Read},
            {nullptr},
        };
        DeRAVARequest request;
        request.Timeout = 100;
        request.VarList.Assign(DeRAVAVarList(table, SnmpListKind::Scalars, 0));
        bool ok = true;
        request.Get(ok);
        return ok ? request.VarList.Item(0).Value : QStringLiteral("(failed)");
    }
};

// The seam's onModal hook is handed the dialog in place of a modal run: it shows the dialog, waits
// for the first refresh, reads the six rows, writes a new location and closes the page from
// inside, so everything is checked once the menu action returns.
TEST_F(InformationMenu, OpensCentredFilledAndSetsTheLocation)
{
    startDevice();
    auto form = makeDeviceForm();
    ASSERT_FALSE(form->moduleEnded());
    form->setGeometry(120, 90, 700, 480);
    form->show();

    QPointer<QDialog> opened;
    QString title;
    QStringList values;
    (*m_seam)->onModal = [&](QDialog* dialog) {
        opened = dialog;
        title = dialog->windowTitle();
        // A dialog of any other type is rejected before its rows are touched, so a wrong page
        // fails the expectation instead of crashing.
        auto* page = qobject_cast<TConfigForm*>(dialog);
        EXPECT_NE(page, nullptr);
        if (!page)
            return int(QDialog::Rejected);
        dialog->show();
        const auto& rows = page->editorPanel()->editsPanel()->Rows();
        auto edit = [&](int i) { return qobject_cast<QLineEdit*>(rows[size_t(i)].Value); };
        // The page counts as filled once row 0 has text and the first request's Busy is 0, polled
        // for up to 8000 ms.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !edit(0)->text().isEmpty() && page->Requests().front()->Busy == 0; },
            8000));
        for (int i = 0; i < 6; ++i)
            values << edit(i)->text();
        // Centred means the two frame centres lie at most 2 pixels apart, counting x and y
        // together.
        const QPoint offset = dialog->frameGeometry().center() - form->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2);

        edit(5)->setText("Mast 7, north side");
        // Row 5 is System Location; only a checked row is sent by Set Checked.
        rows[5].Check->click();
        page->editorPanel()->ctrlPanel()->button(TCtrlBtnPanel::SetChecked)->click();
        page->editorPanel()->ctrlPanel()->button(TCtrlBtnPanel::Close)->click();
        return int(QDialog::Rejected);
    };
    menuItem(*form, QStringLiteral("Information1"))->trigger();

    EXPECT_EQ(title, "Home \\ Information");
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values[0], "Tarvo-600 Wireless Access Point");
    EXPECT_EQ(values[4], "Tarvo-600");
    // The QPointer turns null once the dialog object is deleted.
    EXPECT_TRUE(opened.isNull()); // destroyed when it closed
    EXPECT_EQ(openPage(*form), nullptr);
    EXPECT_EQ(deviceLocation(), "Mast 7, north side");
}

} // namespace
