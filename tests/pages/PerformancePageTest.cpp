#include "common/PageFixture.h"
#include "pages/TFM_Performace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kBeaconRange = QStringLiteral("Please input a number between 20 and 1000.");
const QString kDtimRange = QStringLiteral("Please input a number between 1 and 255.");
const QString kLengthRange = QStringLiteral("Please input a number between 256 and 2346.");

QString rateKey(int row)
{
    return QStringLiteral("adDataRateStatus.%1").arg(row);
}

} // namespace

class PerformancePage : public PageFixture
{
protected:
    TFM_Performace* openPage(const QStringList& simArgs = {})
    {
        QStringList args{QStringLiteral("--profile"), QStringLiteral("A")};
        args += simArgs;
        startModule(args);
        if (HasFatalFailure())
            return nullptr;
        auto* page = open<TFM_Performace>(QStringLiteral("adPerformance1"));
        EXPECT_NE(page, nullptr);
        return page;
    }
    void select(const char* name, const QString& text)
    {
        auto* box = control<QComboBox>(name);
        ASSERT_NE(box, nullptr) << name;
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << name << " has no " << text.toStdString();
        box->setCurrentIndex(index);
    }
    // Presses Apply and waits until the writes are over.
    void apply()
    {
        control<QPushButton>("Bt_Apply_a")->click();
        ASSERT_TRUE(waitIdle());
    }
};

// Changed values reach the device; the restart wait follows and the page reports success.
TEST_F(PerformancePage, ApplyWritesTheEditedValues)
{
    auto* page = openPage({QStringLiteral("--cap"), QStringLiteral("dataratecontrolsupport=0")});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(control<QWidget>("GroupBox2")->isHidden());
    EXPECT_TRUE(control<QComboBox>("CB_DtRta")->isEnabled());
    control<QLineEdit>("Ed_BeInta")->setText(QStringLiteral("1000"));
    control<QLineEdit>("Ed_DTIMa")->setText(QStringLiteral("255"));
    control<QLineEdit>("Ed_FragLena")->setText(QStringLiteral("256"));
    control<QLineEdit>("Ed_RTSa")->setText(QStringLiteral("2346"));
    select("CB_TranPa", QStringLiteral("Quarter(-6dB)"));
    select("CB_DtRta", QStringLiteral("5.5 Mb"));
    select("CB_Preamble", QStringLiteral("Long Only"));
    select("CB_RadWava", QStringLiteral("Off"));
    apply();

    const auto state = deviceState();
    EXPECT_EQ(state.value(QStringLiteral("adBeaconInterval.1")), QStringLiteral("1000"));
    EXPECT_EQ(state.value(QStringLiteral("adDTIM.1")), QStringLiteral("255"));
    EXPECT_EQ(state.value(QStringLiteral("adFragmentLength.1")), QStringLiteral("256"));
    EXPECT_EQ(state.value(QStringLiteral("adRTSLength.1")), QStringLiteral("2346"));
    EXPECT_EQ(state.value(QStringLiteral("adTransmitPower.1")), QStringLiteral("3"));
    EXPECT_EQ(state.value(QStringLiteral("adDataRate.1")), QStringLiteral("5.5"));
    EXPECT_EQ(state.value(QStringLiteral("adPreamble.0")), QStringLiteral("0"));
    EXPECT_EQ(state.value(QStringLiteral("adRadioWave.1")), QStringLiteral("0"));
    EXPECT_EQ(seam().modalCount, 1) << "the restart wait was not shown";
    EXPECT_EQ(statusText(), QStringLiteral("Setting Success!"));
    EXPECT_TRUE(closePage());
}

// Every out-of-range value is refused with its message before anything is written.
TEST_F(PerformancePage, RangeRefusalsLeaveTheDeviceUnchanged)
{
    struct Case
    {
        const char* edit;
        const char* text;
        const QString& message;
    };
    const Case cases[] = {
        {"Ed_BeInta", "19", kBeaconRange},     {"Ed_BeInta", "1001", kBeaconRange},
        {"Ed_BeInta", "", kBeaconRange},       {"Ed_DTIMa", "0", kDtimRange},
        {"Ed_DTIMa", "256", kDtimRange},       {"Ed_FragLena", "255", kLengthRange},
        {"Ed_FragLena", "2347", kLengthRange}, {"Ed_RTSa", "255", kLengthRange},
        {"Ed_RTSa", "2347", kLengthRange},
    };
    auto* page = openPage();
    ASSERT_NE(page, nullptr);
    const auto before = deviceState();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + "=" + c.text);
        page->Bt_Refresh_aClick();
        ASSERT_TRUE(waitIdle());
        control<QLineEdit>("Ed_RTSa")->setText(QStringLiteral("500"));
        control<QLineEdit>(c.edit)->setText(QLatin1String(c.text));
        seam().messages.clear();
        apply();
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(seam().messages[0].text, c.message);
        EXPECT_TRUE(control<QLineEdit>(c.edit)->text().isEmpty());
        EXPECT_EQ(deviceState(), before);
    }
    EXPECT_EQ(seam().modalCount, 0);
}

// A device value longer than its edit's limit is shown whole, never cut: Apply after a change
// elsewhere refuses it with the range message instead of writing a cut value back.
TEST_F(PerformancePage, LongDeviceValueIsNeitherCutNorWrittenBack)
{
    struct Case
    {
        const char* object; // the device's value, longer than the edit's limit
        const char* value;
        const char* edit;
        const QString& message;
    };
    const Case cases[] = {
        {"adBeaconInterval.1", "10000", "Ed_BeInta", kBeaconRange},
        {"adDTIM.1", "1000", "Ed_DTIMa", kDtimRange},
        {"adFragmentLength.1", "23460", "Ed_FragLena", kLengthRange},
        {"adRTSLength.1", "20000", "Ed_RTSa", kLengthRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        auto* page = openPage({QStringLiteral("--set"), QLatin1String(c.object) + QLatin1Char('=') +
                                                            QLatin1String(c.value)});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(control<QLineEdit>(c.edit)->text(), QLatin1String(c.value));
        const auto before = deviceState();
        select("CB_TranPa", QStringLiteral("Quarter(-6dB)"));
        apply();
        EXPECT_EQ(messageTexts(), QStringList{c.message});
        EXPECT_EQ(deviceState(), before);
        EXPECT_EQ(seam().modalCount, 0);
        endModule();
    }
}

// A device without the optional objects gets a shorter page whose Apply still works; a
// device without rate rows writes no rates and does not fail for it.
TEST_F(PerformancePage, AbsentOptionalObjectsHideTheirRows)
{
    auto* page = openPage({QStringLiteral("--absent"), QStringLiteral("ad80211gonly"),
                           QStringLiteral("--absent"), QStringLiteral("adXR"),
                           QStringLiteral("--absent"), QStringLiteral("adWMM"),
                           QStringLiteral("--absent"), QStringLiteral("adDataRateStatus")});
    ASSERT_NE(page, nullptr);
    for (const char* hidden : {"La_Gonly", "CB_Gonly", "La_XRa", "CB_XRa", "La_WMM", "CB_WMM"})
        EXPECT_TRUE(control<QWidget>(hidden)->isHidden()) << hidden;
    EXPECT_FALSE(control<QWidget>("CB_Preamble")->isHidden());
    EXPECT_TRUE(statusText().isEmpty() || statusText() == QStringLiteral("Get OK!"))
        << statusText().toStdString();

    control<QLineEdit>("Ed_BeInta")->setText(QStringLiteral("300"));
    apply();
    EXPECT_EQ(deviceState(QStringLiteral("adBeaconInterval.1")), QStringLiteral("300"));
    EXPECT_EQ(statusText(), QStringLiteral("Setting Success!"));
}

// The page with every optional row is taller than the one without them.
TEST_F(PerformancePage, OptionalRowsMakeThePageTaller)
{
    auto* full = openPage();
    ASSERT_NE(full, nullptr);
    const int fullHeight = full->sizeHint().height();
    const int rowHeight = control<QComboBox>("CB_WMM")->sizeHint().height();
    ASSERT_TRUE(closePage());
    m_form.reset();
    m_device.stop();
    auto* shorter = openPage({QStringLiteral("--absent"), QStringLiteral("ad80211gonly"),
                              QStringLiteral("--absent"), QStringLiteral("adXR"),
                              QStringLiteral("--absent"), QStringLiteral("adWMM")});
    ASSERT_NE(shorter, nullptr);
    EXPECT_GE(fullHeight - shorter->sizeHint().height(), 3 * rowHeight);
}

// With data rate control on in access-point mode the four lowest rates are locked and the
// data rate is "Auto"; the reset writes "Basic" for them and "Enable" for the others.
TEST_F(PerformancePage, ResetWritesTheDefaultRates)
{
    QStringList args{QStringLiteral("--set"), QStringLiteral("adDatarateControlstatus.1=1")};
    for (int row = 1; row <= TFM_Performace::kRateCount; ++row)
        args << QStringLiteral("--set") << rateKey(row) + QStringLiteral("=0");
    auto* page = openPage(args);
    ASSERT_NE(page, nullptr);
    for (int i = 1; i <= TFM_Performace::kRateCount; ++i) {
        const QByteArray name = "CB_DRate" + QByteArray::number(i);
        EXPECT_EQ(control<QComboBox>(name.constData())->isEnabled(), i > 4) << name.data();
    }
    EXPECT_EQ(control<QComboBox>("CB_DtRta")->currentText(), QStringLiteral("Auto"));
    EXPECT_FALSE(control<QComboBox>("CB_DtRta")->isEnabled());

    auto* reset = control<QPushButton>("BT_RDateRate");
    ASSERT_TRUE(reset->isEnabled());
    reset->click();
    ASSERT_TRUE(waitIdle());
    ASSERT_FALSE(seam().messages.isEmpty());
    EXPECT_EQ(seam().messages[0].text,
              QStringLiteral("It will Reset Date Settings to Default Status! Continue?"));
    const auto state = deviceState();
    for (int row = 1; row <= TFM_Performace::kRateCount; ++row)
        EXPECT_EQ(state.value(rateKey(row)), row <= 4 ? QStringLiteral("2") : QStringLiteral("1"))
            << "rate row " << row;
    EXPECT_EQ(statusText(), QStringLiteral("Setting Success!"));
}

// Apply writes each of the twelve rate rows the user set, then the other settings.
TEST_F(PerformancePage, ApplyWritesAllTwelveRates)
{
    QStringList args{QStringLiteral("--set"), QStringLiteral("adDatarateControlstatus.1=1")};
    auto* page = openPage(args);
    ASSERT_NE(page, nullptr);
    // Each rate row gets a state other than the device's default (Basic for the four lowest
    // rates, Enable for the others), and neighbouring rows differ.
    auto wanted = [](int row) {
        if (row <= 4)
            return row % 2 ? QStringLiteral("Disable") : QStringLiteral("Enable");
        return row % 2 ? QStringLiteral("Basic") : QStringLiteral("Disable");
    };
    auto stored = [](int row) {
        if (row <= 4)
            return row % 2 ? QStringLiteral("0") : QStringLiteral("1");
        return row % 2 ? QStringLiteral("2") : QStringLiteral("0");
    };
    for (int i = 1; i <= TFM_Performace::kRateCount; ++i) {
        const QByteArray name = "CB_DRate" + QByteArray::number(i);
        select(name.constData(), wanted(i));
    }
    control<QLineEdit>("Ed_DTIMa")->setText(QStringLiteral("7"));
    apply();
    const auto state = deviceState();
    for (int row = 1; row <= TFM_Performace::kRateCount; ++row)
        EXPECT_EQ(state.value(rateKey(row)), stored(row)) << "rate row " << row;
    EXPECT_EQ(state.value(QStringLiteral("adDTIM.1")), QStringLiteral("7"));
    EXPECT_EQ(statusText(), QStringLiteral("Setting Success!"));
}

// A device that does not answer: the page opens at once after one time-out, says so in its
// status bar, still answers its buttons, and closes.
TEST_F(PerformancePage, SilentDevice)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("A")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_device.setSilent(true));
    ASSERT_TRUE(waitForPoll(*m_form, false, 15000)) << "the device still answers";
    auto* page = open<TFM_Performace>(QStringLiteral("adPerformance1"), 20000);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsIdle());
    EXPECT_TRUE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
    auto* refresh = control<QPushButton>("Bt_Refresh_a");
    EXPECT_TRUE(refresh->isEnabled());
    page->ShowStatus(QString());
    refresh->click();
    EXPECT_TRUE(waitIdle());
    EXPECT_TRUE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
    EXPECT_TRUE(closePage());
}

// Leaving an edit with a value out of range warns and takes the focus back to it.
TEST_F(PerformancePage, LeavingAnEditOutOfRangeWarns)
{
    auto* page = openPage();
    ASSERT_NE(page, nullptr);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    auto* rts = control<QLineEdit>("Ed_RTSa");
    rts->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([rts] { return rts->hasFocus(); }, 5000));
    rts->setText(QStringLiteral("2347"));
    QTest::keyClick(rts, Qt::Key_Tab);
    EXPECT_EQ(messageTexts(), QStringList{kLengthRange});
    ASSERT_FALSE(seam().messages.isEmpty());
    EXPECT_EQ(seam().messages[0].title, QStringLiteral("Warning"));
    EXPECT_TRUE(rts->text().isEmpty());
    EXPECT_TRUE(rts->hasFocus());
}

// Turning data rate control off in access-point mode locks the rates and frees the data rate.
TEST_F(PerformancePage, RateControlOffFreesTheDataRate)
{
    auto* page = openPage({QStringLiteral("--set"), QStringLiteral("adDatarateControlstatus.1=1")});
    ASSERT_NE(page, nullptr);
    auto* dataRate = control<QComboBox>("CB_DtRta");
    ASSERT_FALSE(dataRate->isEnabled());
    auto* rateControl = control<QComboBox>("CB_DateStatus");
    rateControl->setCurrentIndex(rateControl->findText(QStringLiteral("Disable")));
    emit rateControl->activated(rateControl->currentIndex());
    EXPECT_TRUE(dataRate->isEnabled());
    for (int i = 1; i <= TFM_Performace::kRateCount; ++i) {
        const QByteArray name = "CB_DRate" + QByteArray::number(i);
        EXPECT_FALSE(control<QComboBox>(name.constData())->isEnabled()) << name.data();
    }
    EXPECT_FALSE(control<QPushButton>("BT_RDateRate")->isEnabled());
    select("CB_DtRta", QStringLiteral("54 Mb"));
    apply();
    EXPECT_EQ(deviceState(QStringLiteral("adDatarateControlstatus.1")), QStringLiteral("0"));
    EXPECT_EQ(deviceState(QStringLiteral("adDataRate.1")), QStringLiteral("54"));
}

// Super G not read: the rate rules cannot decide, so the data rate the device has is shown
// (not forced to "Auto") and Apply writes nothing.
TEST_F(PerformancePage, UnreadSuperGForcesNothing)
{
    auto* page = openPage({QStringLiteral("--absent"), QStringLiteral("adSuperMode"),
                           QStringLiteral("--set"), QStringLiteral("adDataRate.1=54"),
                           QStringLiteral("--set"), QStringLiteral("adDatarateControlstatus.1=1")});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(control<QComboBox>("CB_DtRta")->currentText(), QStringLiteral("54 Mb"));
    EXPECT_EQ(control<QComboBox>("CB_DateStatus")->currentText(), QStringLiteral("Enable"));
    const auto before = deviceState();
    apply();
    EXPECT_EQ(seam().messages.size(), 1);
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_EQ(deviceState(), before);
}

// Writes the device refuses: "Setting error!", no restart, and the chain stops at the first
// refused write (rate control, the rates, the main settings, WMM, preamble, radio): what came
// before it stays written, nothing after it is sent.
TEST_F(PerformancePage, RefusedWrites)
{
    struct Case
    {
        const char* refused;
        ExpectedValues device; // afterwards
    };
    const Case cases[] = {
        {"adDatarateControlstatus", {{"adBeaconInterval.1", nullptr}, {"adRadioWave.1", nullptr}}},
        {"adDataRateStatus", {{"adBeaconInterval.1", nullptr}, {"adWMM.0", nullptr}}},
        {"adBeaconInterval",
         {{"adBeaconInterval.1", nullptr}, {"adWMM.0", nullptr}, {"adRadioWave.1", nullptr}}},
        {"adWMM",
         {{"adBeaconInterval.1", "500"},
          {"adWMM.0", nullptr},
          {"adPreamble.0", nullptr},
          {"adRadioWave.1", nullptr}}},
        {"adRadioWave",
         {{"adBeaconInterval.1", "500"},
          {"adWMM.0", "1"},
          {"adPreamble.0", "0"},
          {"adRadioWave.1", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        ASSERT_NE(openPage({QStringLiteral("--refuse-set"), QLatin1String(c.refused)}), nullptr);
        const auto before = deviceState();
        control<QLineEdit>("Ed_BeInta")->setText(QStringLiteral("500"));
        select("CB_WMM", QStringLiteral("Enable"));
        select("CB_Preamble", QStringLiteral("Long Only"));
        select("CB_RadWava", QStringLiteral("Off"));
        apply();
        EXPECT_EQ(messageTexts(), QStringList());
        EXPECT_EQ(statusText(), QStringLiteral("Setting error!"));
        EXPECT_EQ(seam().modalCount, 0) << "the device was restarted";
        expectDevice(before, c.device);
        EXPECT_TRUE(closePage());
        endModule();
    }
}
