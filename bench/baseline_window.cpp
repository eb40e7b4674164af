// SPDX-License-Identifier: MIT
// The baseline for start-up and memory: a bare Qt window of the program's size and title.
// With --label it also shows one label, so that it pays for loading fonts as any window with
// text does.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavendro, version 1.0"));
    window.resize(312, 260);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        new QLabel(QStringLiteral("Type your message here"), &window);
    window.show();
    return QApplication::exec();
}
