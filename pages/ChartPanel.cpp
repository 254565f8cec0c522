/*
 * Builds the panel that the page charts share: a QChartView over a QChart, with a row holding Save
 * beneath it. The constructor wires Save to save(), which writes the subclass's csvText() to a
 * chosen CSV file and a PNG grab of the view beside it. Subclasses reach the chart through
 * chart(), keep axes shown with holdAxes(), and put controls into the Save row with
 * addBesideSave(). seriesColour() indexes one fixed table, so line n has the same colour on every
 * chart.
 */
#include "pages/ChartPanel.h"

#include "binding/MessageSeam.h"
#include "pages/PageForm.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <iterator>

namespace {

const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c),
                           QColor(0xd6, 0x27, 0x28), QColor(0xff, 0x7f, 0x0e),
                           QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                           QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};

} // namespace

ChartPanel::ChartPanel(const QString& title, const QString& fileStem, QWidget* parent)
    : QWidget(parent), m_fileStem(fileStem)
{
    m_chart = new QChart;
    m_chart->setTitle(title);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_view = new QChartView(m_chart, this); // the view owns the chart
    m_view->setRenderHint(QPainter::Antialiasing);
    PageForm::Name(m_view, title);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("Bt_SaveChart"));
    PageForm::Name(m_save, QStringLiteral("Save ") + title);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the view all spare height; the button row keeps its natural height.
    layout->addWidget(m_view, 1);
    m_buttons = new QHBoxLayout;
    // The leading stretch pushes Save to the right edge.
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_save);
    layout->addLayout(m_buttons);
}

QColor ChartPanel::seriesColour(int n)
{
    // The size_t cast makes a negative n wrap to a huge value, which the modulo still maps into
    // the table; n = 12 gives entry 2.
    return kColours[size_t(n) % std::size(kColours)];
}

void ChartPanel::holdAxes(QAbstractAxis* x, QAbstractAxis* y)
{
    // The anchor has no points, so it draws nothing; it joins the chart before attaching axes
    // because Qt attaches only axes and series that belong to the chart.
    auto* anchor = new QLineSeries;
    m_chart->addSeries(anchor);
    anchor->attachAxis(x);
    anchor->attachAxis(y);
    for (QLegendMarker* marker : m_chart->legend()->markers(anchor))
        marker->setVisible(false);
}

void ChartPanel::addBesideSave(QWidget* widget)
{
    // Index 0 lands before the stretch, and stretch 1 makes the widget share the spare width with
    // it.
    m_buttons->insertWidget(0, widget, 1);
}

bool ChartPanel::save()
{
    const QString start = QDir(QDir::homePath()).filePath(m_fileStem + QStringLiteral(".csv"));
    QString path = MessageSeam::saveFile(this, QStringLiteral("Save chart"), start,
                                         QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return false;
    // A name typed without an extension gets .csv: "run1" becomes "run1.csv", and its picture
    // "run1.png".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    const QFileInfo csvFile(path);
    // The PNG takes the CSV's directory and complete base name, so "a.b.csv" gives "a.b.png".
    const QString png = csvFile.dir().filePath(csvFile.completeBaseName() + QStringLiteral(".png"));

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier file as it was.
    QSaveFile csv(path);
    const QByteArray text = csvText().toUtf8();
    const bool written =
        csv.open(QIODevice::WriteOnly) && csv.write(text) == text.size() && csv.commit();
    // The PNG is tried only after the CSV was written, which is also why the message below names
    // the CSV when that failed and the PNG otherwise.
    const bool pictured = written && m_view->grab().save(png, "PNG");
    if (!written || !pictured) {
        MessageSeam::error(this, QStringLiteral("Error"),
                           QStringLiteral("The chart could not be saved to %1.")
                               .arg(QDir::toNativeSeparators(written ? png : path)));
        return false;
    }
    return true;
}
