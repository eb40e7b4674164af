// The floor for start-up and memory: a bare Qt window of the program's size and title.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavendro, version 1.0"));
    window.resize(312, 260);
    window.show();
    return QApplication::exec();
}
