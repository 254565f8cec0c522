/*
 * A label and a progress bar side by side showing one server's transfers. watch connects the
 * server's progress and finished signals to showProgress and showFinished. Byte counts are scaled
 * to KiB for the bar, and m_bytes keeps the last count for the final line. reset hides the bar
 * again before each new transfer.
 */
#include "transfer/TransferProgress.h"

#include "tftp/TransferServer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <algorithm>
#include <limits>

namespace {
// The bar counts in KiB so that files beyond 2 GiB would still fit its int range.
int barUnits(qint64 bytes)
{
    // Example: 5,000,000 bytes becomes 4882 units; counts beyond the int range are clamped to its
    // maximum.
    return int(std::min<qint64>(bytes / 1024, std::numeric_limits<int>::max()));
}
} // namespace

TransferProgress::TransferProgress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TransferProgress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    La_Transfer = new QLabel(this);
    La_Transfer->setObjectName(QStringLiteral("La_Transfer"));
    La_Transfer->setAccessibleName(QStringLiteral("Transfer"));
    PB_Transfer = new QProgressBar(this);
    PB_Transfer->setObjectName(QStringLiteral("PB_Transfer"));
    PB_Transfer->setAccessibleName(QStringLiteral("Transfer progress"));
    PB_Transfer->setTextVisible(true);
    row->addWidget(La_Transfer, 1);
    row->addWidget(PB_Transfer, 1);
    reset();
}

void TransferProgress::watch(TransferServer* server)
{
    connect(server, &TransferServer::progress, this, &TransferProgress::showProgress);
    connect(server, &TransferServer::finished, this, &TransferProgress::showFinished);
}

void TransferProgress::reset(const QString& text)
{
    // Range 0..1 replaces a busy 0..0 range left by an unknown-size transfer, and m_bytes returns
    // to zero.
    PB_Transfer->setRange(0, 1);
    PB_Transfer->setValue(0);
    PB_Transfer->setVisible(false);
    m_bytes = 0;
    La_Transfer->setText(text);
}

void TransferProgress::showText(const QString& text)
{
    La_Transfer->setText(text);
}

void TransferProgress::showProgress(qint64 bytes, qint64 size)
{
    const QLocale locale = QLocale::system();
    m_bytes = bytes;
    PB_Transfer->setVisible(true);
    if (size > 0) {
        // The minimum of 1 keeps small files off a busy bar: 500 bytes is 0 units, so the range
        // becomes 0..1. The value is clamped to the maximum if the bytes exceed the size.
        PB_Transfer->setRange(0, std::max(1, barUnits(size)));
        PB_Transfer->setValue(std::min(barUnits(bytes), PB_Transfer->maximum()));
        La_Transfer->setText(QStringLiteral("Transferring: %1 of %2 bytes")
                                 .arg(locale.toString(bytes), locale.toString(size)));
    } else {
        // Size unknown: a busy bar and the bytes so far.
        PB_Transfer->setRange(0, 0);
        La_Transfer->setText(QStringLiteral("Transferring: %1 bytes").arg(locale.toString(bytes)));
    }
}

void TransferProgress::showFinished(bool ok, const QString& message)
{
    // The bar is hidden either way. The success line reports the last progress count, which is 0
    // if no progress came after the last reset.
    PB_Transfer->setVisible(false);
    if (ok)
        La_Transfer->setText(
            QStringLiteral("Transferred: %1 bytes").arg(QLocale::system().toString(m_bytes)));
    else
        La_Transfer->setText(QStringLiteral("Transfer failed: ") + message);
}

QString TransferProgress::text() const
{
    return La_Transfer->text();
}
