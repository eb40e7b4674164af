#include "window/form1.h"

#include <QApplication>
#include <QWidget>

int main(int, char**)
{
    // The program takes no arguments: none reaches the toolkit as an option.
    int argc = 1;
    char name[] = "tavendro";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavendro"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    tavendro::Form1 form;
    form.window().show();
    return QApplication::exec();
}
