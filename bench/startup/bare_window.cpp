// The yardstick of the runner's start: a bare frameless Qt window of 800 x 600
// and nothing else, started as a whole process like a test executable. With
// "--text" it shows one line of text as well, which costs the font set-up that
// any window with text pays.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(800, 600);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* line = new QLabel(QStringLiteral("Вопрос 1 из 10"), &window);
        line->setFont(QFont(QStringLiteral("Arial"), 10));
        line->move(20, 20);
    }
    window.show();
    return application.exec();
}
