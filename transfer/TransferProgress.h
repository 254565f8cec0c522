#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class TransferServer;

// The moving file as the user sees it on a file page: bytes so far against the file's size
// while a transfer runs, then its outcome. Follows one TransferServer.
class TransferProgress : public QWidget
{
    Q_OBJECT

public:
    explicit TransferProgress(QWidget* parent = nullptr);

    // Shows the progress and outcome of the server's announced transfers.
    void watch(TransferServer* server);
    // Back to "no transfer" (a new transfer is about to start).
    void reset(const QString& text = {});
    // A line of the page's own about the transfer (its outcome as the device saw it).
    void showText(const QString& text);

    void showProgress(qint64 bytes, qint64 size);
    void showFinished(bool ok, const QString& message);

    QString text() const;
    QLabel* La_Transfer = nullptr;
    QProgressBar* PB_Transfer = nullptr;

private:
    qint64 m_bytes = 0;
};
