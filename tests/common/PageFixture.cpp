/*
 * Opens one page of the main window straight from the page registry and shows it without a modal
 * loop. Results are read back from the simulator's state dump and the recording seam. startModule
 * must come before openCommand or openPageNamed, which return null without a form, and each open
 * replaces the previous page. TearDown and endModule clear the page's busy flag before destroying
 * it, then drop the page before the form it was created with.
 */
#include "common/PageFixture.h"

#include "app/PageList.h"
#include "pages/PageForm.h"
#include "shell/PageRegistry.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFile>
#include <QTest>

void PageFixture::SetUp()
{
    MainFormFixture::SetUp();
    RegisterPages();
}

void PageFixture::TearDown()
{
    if (auto* page = qobject_cast<PageForm*>(m_page.get()))
        page->SetBusy(false);
    m_page.reset();
    m_form.reset();
    MainFormFixture::TearDown();
}

QStringList PageFixture::factoryLan()
{
    return {QStringLiteral("--set"), QStringLiteral("hIPAddress.0=192.168.0.50"),
            QStringLiteral("--set"), QStringLiteral("hSubnetMask.0=255.255.255.0")};
}

void PageFixture::startModule(const QStringList& simArgs)
{
    startDevice(simArgs);
    // An ASSERT failing inside startDevice only returns from that helper, so the failure is
    // checked here before a form is made.
    if (::testing::Test::HasFatalFailure())
        return;
    m_form = makeDeviceForm();
    ASSERT_FALSE(m_form->moduleEnded());
    ASSERT_TRUE(waitForCells(*m_form)) << "the capability cells were not read";
}

QDialog* PageFixture::openCommand(const QString& itemName, int timeoutMs)
{
    if (!m_form)
        return nullptr;
    m_page.reset();
    // The form maps the menu item to a page name, so what opens follows what the menus offer for
    // this device now.
    const QString name = m_form->pageNameFor(itemName);
    m_page = PageRegistry::instance().create(name, *m_form);
    if (!m_page)
        return nullptr;
    m_page->show();
    waitIdle(timeoutMs);
    return m_page.get();
}

void PageFixture::endModule()
{
    if (auto* page = qobject_cast<PageForm*>(m_page.get()))
        page->SetBusy(false);
    m_page.reset();
    m_form.reset();
    m_device.stop();
    QFile::remove(m_device.statePath());
    seam().messages.clear();
    seam().modalCount = 0;
}

QDialog* PageFixture::openPageNamed(const QString& pageName, int timeoutMs)
{
    if (!m_form)
        return nullptr;
    m_page.reset();
    m_page = PageRegistry::instance().create(pageName, *m_form);
    if (!m_page)
        return nullptr;
    m_page->show();
    waitIdle(timeoutMs);
    return m_page.get();
}

void PageFixture::expectDevice(const QHash<QString, QString>& before,
                               const ExpectedValues& expected) const
{
    const QHash<QString, QString> now = deviceState();
    for (const auto& [key, value] : expected) {
        const QString name = QLatin1String(key);
        // A null expected value compares with before; e.g. {"hIPAddress.0", nullptr} passes only
        // when that key is unchanged, and a key missing both times reads as empty and matches.
        EXPECT_EQ(now.value(name), value ? QString::fromUtf8(value) : before.value(name)) << key;
    }
}

bool PageFixture::closePage()
{
    if (!m_page)
        return true;
    m_page->close();
    // A page that ignores its close event stays visible and stays owned, and false is returned.
    if (m_page->isVisible())
        return false;
    m_page.reset();
    return true;
}

void PageFixture::press(const char* buttonName)
{
    auto* button = control<QAbstractButton>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName;
    QTest::mouseClick(button, Qt::LeftButton);
}

bool PageFixture::waitIdle(int timeoutMs)
{
    auto* page = qobject_cast<PageForm*>(m_page.get());
    if (!page)
        return true;
    return QTest::qWaitFor([page] { return page->IsIdle(); }, timeoutMs);
}

QString PageFixture::statusText() const
{
    auto* bar = control<QStatusBar>("StatusBar1");
    return bar ? bar->currentMessage() : QString();
}

namespace {
// A quoted text of the state dump ("a\"b", "\x80") back to its characters (bytes as Latin-1).
QString unquote(const QString& text)
{
    // Text shorter than two characters, or not wrapped in quotes, comes back as it is.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return text;
    QString out;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash just before the closing quote is kept as a plain character.
        if (c != QLatin1Char('\\') || i + 2 >= text.size()) {
            out.append(c);
            continue;
        }
        const QChar e = text[++i];
        if (e == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (e == QLatin1Char('t'))
            out.append(QLatin1Char('\t'));
        else if (e == QLatin1Char('r'))
            out.append(QLatin1Char('\r'));
        else if (e == QLatin1Char('x') && i + 2 < text.size()) {
            // The two characters after x are read as hex, giving one Latin-1 character; e.g.
            // "\x80" gives U+0080, and invalid digits give U+0000.
            out.append(QChar(text.mid(i + 1, 2).toUInt(nullptr, 16)));
            i += 2;
        } else
            out.append(e);
    }
    return out;
}
} // namespace

QHash<QString, QString> PageFixture::deviceState() const
{
    QHash<QString, QString> values;
    const QStringList lines = m_device.dumpState().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // The key is the text before the first " = ", so a value may contain " = "; lines without
        // it, or starting with it, are skipped, and a repeated key keeps its last value.
        const qsizetype at = line.indexOf(QStringLiteral(" = "));
        if (at > 0)
            values.insert(line.left(at), unquote(line.mid(at + 3)));
    }
    return values;
}

QStringList PageFixture::messageTexts() const
{
    QStringList texts;
    for (const auto& message : seam().messages)
        texts.append(message.text);
    return texts;
}
