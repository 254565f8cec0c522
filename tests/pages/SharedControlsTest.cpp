// Controls that work the same on every page window: what assistive technology finds of combo
// boxes, and pass phrases that are masked like keys.
#include "common/PageFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// One simulator profile and the page classes opened one after another under it, all within a
// single module start.
struct PagesOfProfile
{
    const char* profile;
    QStringList pages;
};

// googletest prints a parameter through this PrintTo, so the test names in its output show only
// the profile, not the list of pages.
void PrintTo(const PagesOfProfile& pages, std::ostream* out)
{
    *out << "profile " << pages.profile;
}

// The caption of the label whose buddy the control is, as a name (no "&", colon or blanks
// around it); empty when it has no such label.
QString captionOf(const QWidget* page, const QWidget* control)
{
    // Scans every QLabel below the page, and the first one whose buddy is the control gives the
    // caption. Example: "&Channel: " loses its "&", is trimmed to "Channel:", loses its colon and
    // gives "Channel".
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->buddy() != control)
            continue;
        QString caption = label->text().remove(QLatin1Char('&')).trimmed();
        // A loop rather than one chop, so a caption such as "Mode ::" comes out as "Mode" after
        // the two colons go and the blank before them is trimmed.
        while (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption.trimmed();
    }
    // No label has the control as its buddy; the test then expects the combo box's own
    // accessibleName instead.
    return {};
}

class PageAccessibility : public PageFixture, public ::testing::WithParamInterface<PagesOfProfile>
{
};

} // namespace

// Every combo box the user sees is named by its caption (not by the item it shows), tells its
// item as its value, and takes the focus when asked to.
TEST_P(PageAccessibility, CombosAreNamedByTheirCaptionAndTakeTheFocus)
{
    const PagesOfProfile& param = GetParam();
    startModule({QStringLiteral("--profile"), QLatin1String(param.profile)});
    ASSERT_FALSE(HasFatalFailure());
    // Each page is closed at the end of its round, so only one page is open at a time.
    for (const QString& name : param.pages) {
        SCOPED_TRACE(name.toStdString());
        QDialog* page = openPageNamed(name);
        ASSERT_NE(page, nullptr);
        int checked = 0;
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
            // Combo boxes hidden inside the page are skipped. isVisibleTo checks the page's own
            // layout, not whether the window is shown on screen.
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
            // The accessible value must be the item shown, which is why the name cannot be that
            // item.
            EXPECT_EQ(face->text(QAccessible::Value), box->currentText());
            // Only an enabled box that is really on screen can take the focus, so disabled boxes
            // are checked for name and value only.
            if (box->isEnabled() && box->isVisible()) {
                QAccessibleActionInterface* actions = face->actionInterface();
                ASSERT_NE(actions, nullptr);
                const QString focus = QAccessibleActionInterface::setFocusAction();
                EXPECT_TRUE(actions->actionNames().contains(focus));
                actions->doAction(focus);
                EXPECT_EQ(page->focusWidget(), box);
            }
            // Disabled boxes count too. The counter only guards against a page whose boxes are all
            // hidden, where the loop would otherwise pass without checking anything.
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

// A pass phrase is masked like every key; the "Show" box beside it shows it while checked.
struct SecretCase
{
    const char* page;
    QStringList simArgs;
    const char* edit;
    const char* object; // the device's object of the secret
};

void PrintTo(const SecretCase& c, std::ostream* out)
{
    *out << c.page;
}

class PageSecrets : public PageFixture, public ::testing::WithParamInterface<SecretCase>
{
};

TEST_P(PageSecrets, PassPhraseIsMaskedUnlessShown)
{
    const SecretCase& c = GetParam();
    startModule(c.simArgs);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(openPageNamed(QLatin1String(c.page)), nullptr);
    ASSERT_TRUE(waitIdle());
    auto* secret = control<QLineEdit>(c.edit);
    auto* show = control<QCheckBox>("CB_ShowPassPhrase");
    ASSERT_NE(secret, nullptr);
    ASSERT_NE(show, nullptr);
    // Each case's simulator arguments must leave both the edit and its Show box visible. Otherwise
    // the masking checks below would run on hidden widgets.
    ASSERT_TRUE(secret->isVisibleTo(m_page.get()));
    ASSERT_TRUE(show->isVisibleTo(m_page.get()));
    const QString phrase = deviceState(QLatin1String(c.object));
    ASSERT_FALSE(phrase.isEmpty());
    EXPECT_EQ(secret->text(), phrase);
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(show->isChecked());

    // The clicks go through the Show box itself, so the echo mode has to follow the box's toggled
    // state and not a separate call.
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(secret->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(secret->displayText(), phrase);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    // In Password mode displayText holds mask characters, so it differs from any non-empty phrase.
    EXPECT_NE(secret->displayText(), phrase);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageSecrets,
                         ::testing::Values(SecretCase{"TFM_Wirless",
                                                      {QStringLiteral("--profile"),
                                                       QStringLiteral("A"), QStringLiteral("--set"),
                                                       QStringLiteral("adSecAuthentication-a.1=4")},
                                                      "PassPhrasePSKEdit",
                                                      "adSecPassPhrase.1"},
                                           SecretCase{"TFM_Encrypt",
                                                      {QStringLiteral("--profile"),
                                                       QStringLiteral("C"), QStringLiteral("--set"),
                                                       QStringLiteral("adSecAuthentication-a.1=4")},
                                                      "Ed_PassPha",
                                                      "adSecPassPhrase.1"}));
