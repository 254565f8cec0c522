// What assistive technology finds on the page windows: every combo box the user sees is named
// by its caption (not by the item it shows), tells its item as its value, and takes the focus
// when asked to.
#include "common/PageFixture.h"
#include "shell/PageRegistry.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>

namespace {

struct PagesOfProfile
{
    const char* profile;
    QStringList pages;
};

void PrintTo(const PagesOfProfile& pages, std::ostream* out)
{
    *out << "profile " << pages.profile;
}

// The caption of the label whose buddy the control is, as a name (no "&", colon or blanks
// around it); empty when it has no such label.
QString captionOf(const QWidget* page, const QWidget* control)
{
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->buddy() != control)
            continue;
        QString caption = label->text().remove(QLatin1Char('&')).trimmed();
        while (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption.trimmed();
    }
    return {};
}

class PageAccessibility : public PageFixture, public ::testing::WithParamInterface<PagesOfProfile>
{
protected:
    // Opens the page window by name (whatever the menus offer for the profile).
    QDialog* openPage(const QString& name)
    {
        m_page = PageRegistry::instance().create(name, *m_form);
        if (!m_page)
            return nullptr;
        m_page->show();
        EXPECT_TRUE(waitIdle()) << name.toStdString();
        return m_page.get();
    }
};

} // namespace

TEST_P(PageAccessibility, CombosAreNamedByTheirCaptionAndTakeTheFocus)
{
    const PagesOfProfile& param = GetParam();
    startModule({QStringLiteral("--profile"), QLatin1String(param.profile)});
    ASSERT_FALSE(HasFatalFailure());
    for (const QString& name : param.pages) {
        SCOPED_TRACE(name.toStdString());
        QDialog* page = openPage(name);
        ASSERT_NE(page, nullptr);
        int checked = 0;
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
            if (!box->isVisibleTo(page))
                continue;
            SCOPED_TRACE(box->objectName().toStdString());
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->role(), QAccessible::ComboBox);
            const QString caption = captionOf(page, box);
            const QString expected = caption.isEmpty() ? box->accessibleName() : caption;
            EXPECT_FALSE(expected.isEmpty()) << "a combo box without a caption";
            EXPECT_EQ(face->text(QAccessible::Name), expected);
            EXPECT_EQ(face->text(QAccessible::Value), box->currentText());
            if (box->isEnabled() && box->isVisible()) {
                QAccessibleActionInterface* actions = face->actionInterface();
                ASSERT_NE(actions, nullptr);
                const QString focus = QAccessibleActionInterface::setFocusAction();
                EXPECT_TRUE(actions->actionNames().contains(focus));
                actions->doAction(focus);
                EXPECT_EQ(page->focusWidget(), box);
            }
            ++checked;
        }
        EXPECT_GT(checked, 0) << "no combo box was seen";
        EXPECT_TRUE(closePage());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageAccessibility,
    ::testing::Values(
        PagesOfProfile{"A",
                       {QStringLiteral("TFM_Wirless"), QStringLiteral("TFM_Performace"),
                        QStringLiteral("TFM_Encrypt"), QStringLiteral("TFM_ModeCFG"),
                        QStringLiteral("TFM_MultiSSIDNewForm"), QStringLiteral("TFM_AdminNew"),
                        QStringLiteral("TFM_Group")}},
        PagesOfProfile{"B",
                       {QStringLiteral("TFM_MultiSSIDForm"), QStringLiteral("TFM_LanCfg"),
                        QStringLiteral("TFM_DHCP"), QStringLiteral("TFM_Filter")}},
        PagesOfProfile{"C", {QStringLiteral("TFM_Misc")}}));
