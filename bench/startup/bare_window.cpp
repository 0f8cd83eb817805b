// The yardstick of the runner's start: a bare frameless Qt window of 800 x 600
// and nothing else, started as a whole process like a test executable.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(800, 600);
    window.show();
    return application.exec();
}
