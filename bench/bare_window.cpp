// bare_window
// A bare Qt window of the login window's kind (Fusion style, a label, two
// boxes, a button), started and left as the program is when
// VARNOLAB_QUIT_WHEN_SHOWN is set: the yardstick of the program's start.
#include "common/quit_when_shown.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QStyle *fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    QWidget window;
    window.setWindowTitle("Login");
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("User Name"));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton("OK"));
    window.show();
    QuitWhenShown::installIfAsked(app);
    return app.exec();
}
