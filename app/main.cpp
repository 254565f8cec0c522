#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo-600"));
    QTextStream(stderr) << "tarvo600: the module shell is not built yet\n";
    return 0;
}
